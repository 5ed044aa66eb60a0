# Sourced by the archiver benches (with $repo set): $lha is QUORIN_LHA, or
# else the Release quorin-lha of build/bench, built first; $lha_testing is
# its test build beside it (the test switches of lha/src/test_seams.h).
lha=${QUORIN_LHA:-}
if [ -z "$lha" ]; then
  cmake -S "$repo" -B "$repo/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORIN_BUILD_GUI=OFF \
        -DQUORIN_BUILD_TESTS=OFF -DQUORIN_LHA_TEST_BUILDS=ON -DQUORIN_BUILD_STUB=OFF >/dev/null
  cmake --build "$repo/build/bench" --target quorin-lha quorin-lha-testing >/dev/null
  lha=$repo/build/bench/bin/quorin-lha
fi
lha_testing=$(dirname "$lha")/quorin-lha-testing
