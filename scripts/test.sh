#!/usr/bin/env bash
# Sets up, builds and runs every test: the release build of the plug-ins and tests (with the
# validation host, which loads the built VST 2, VST3 and LV2 plug-ins as a host does on a virtual
# display of its own, and a headless Ardour session that saves and reopens the VST3 and VST 2
# plug-ins), then the tests again under the address and undefined-behaviour sanitizers, the threaded
# tests under the thread sanitizer, and bounded fuzzing of every reader of outside bytes.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
jobs="$(nproc)"

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DZENTAK_TESTS=ON
cmake --build build/release --parallel "$jobs"
ctest --test-dir build/release --output-on-failure --timeout 300 | tee build/release/ctest.log

cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DZENTAK_SANITIZE=ON -DZENTAK_PLUGIN_FORMATS=OFF -DZENTAK_TESTS=ON
cmake --build build/asan --parallel "$jobs" --target zentak_tests
# Rendering all 1,536 factory programs through the preview voice is a release-build measurement: at -O0
# under the sanitizers it would take minutes, and the voice's other tests run here.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build/asan --output-on-failure --timeout 600 -E "^PreviewVoice\.EveryFactoryProgram" \
    | tee build/asan/ctest.log

# The tests where threads meet, again under the thread sanitizer: any report fails the run.
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZENTAK_TSAN=ON -DZENTAK_PLUGIN_FORMATS=OFF \
    -DZENTAK_TESTS=ON
cmake --build build/tsan --parallel "$jobs" --target zentak_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir build/tsan --output-on-failure --timeout 600 \
    -R "^(Concurrency|StateFixture|SimFixture|SimulatorLink|ReceiveFixture|AudioThread|SendLink|LinkFaults|LinkRecall|HistoryLink|SoundDesignLink|WaveLink|WaveJobLink|WindowFixture|PanelWindow|LibraryWindow)\." | tee build/tsan/ctest.log

# Fuzzing, bounded in time: the instrument input, the file and chunk readers, and the import engine.
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZENTAK_FUZZ=ON \
    -DZENTAK_TESTS=OFF -DZENTAK_PLUGIN_FORMATS=OFF
cmake --build build/fuzz --parallel "$jobs" --target zentak_ReceiverFuzz zentak_FileFuzz zentak_ImportFuzz
fuzz_seconds="${ZENTAK_FUZZ_SECONDS:-60}"
for target in ReceiverFuzz FileFuzz ImportFuzz; do
    corpus="build/fuzz/corpus-$target"
    log="build/fuzz/$target.log"
    mkdir -p "$corpus"
    cp -n tests/data/*.syx tests/data/*.mid tests/fuzz/seeds/"$target"/* "$corpus"/ 2>/dev/null || true
    # Inputs kept short enough for speed (a whole bank file is read by the tests): the input's 4 KB hold
    # a bank receive's opening dumps and names, the importer's 2 KB several programs with their names.
    # The file readers keep whole bank chunks.
    case "$target" in
        ReceiverFuzz) max_len=(-max_len=4096) ;;
        ImportFuzz) max_len=(-max_len=2048) ;;
        *) max_len=() ;;
    esac
    status=0
    ASAN_OPTIONS=detect_leaks=0 "build/fuzz/tests/fuzz/zentak_$target" -max_total_time="$fuzz_seconds" \
        "${max_len[@]}" -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="build/fuzz/$target-" "$corpus" \
        > "$log" 2>&1 || status=$?
    grep -E "Done [0-9]+ runs|stat::number_of_executed_units" "$log" || true
    if [ "$status" -ne 0 ]; then
        tail -n 60 "$log"
        echo "The fuzzer found a failing input for $target (see build/fuzz/$target-*)"
        exit 1
    fi
done
echo "Fuzzing finished without a failing input."
passed=0
for log in build/release/ctest.log build/asan/ctest.log build/tsan/ctest.log; do
    n=$(grep -oE 'tests passed, 0 tests failed out of [0-9]+' "$log" | grep -oE '[0-9]+$' || echo 0)
    passed=$((passed + n))
done
echo "tests: $passed passed, 0 failed"
