# Project-wide compile flags: warnings everywhere, errors in the strict preset, sanitizers on demand.
function(sd_set_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  # GCC 12 warns -Wrestrict inside libstdc++'s own string code for "text" + std::string (and a
  # string assigned a literal) at -O2 and up: a false positive of that compiler, fixed in GCC 13,
  # that names no fault of ours and would fail the strict release build.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict>)
  endif()
  if(SD_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # In the one sanitizer build the libraries also carry libFuzzer's coverage, so the fuzz targets
  # link the very objects the sanitized tests run (the test programs themselves need none).
  if(SD_SANITIZE AND SD_BUILD_FUZZ)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
  endif()
endfunction()

if(SD_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  if(SD_BUILD_FUZZ)
    # clang-14 cannot emit the function-type check of -fsanitize=undefined together with coverage
    # in a coroutine ("Cannot represent a difference across sections"); every other check stays.
    add_compile_options(-fno-sanitize=function)
  endif()
endif()

# The test programs' own code (tests/) is compiled without optimisation in every build: the code
# they test, the libraries, keeps the build's flags (the release build's -O3 is what the
# performance guard measures and the page ships), while the tests' fixtures and assertions gain
# nothing from the optimiser but half of a cold compile. The sanitizer build keeps -O1 there, as
# ASan advises, so its instrumented test code does not crawl. Under Emscripten the test programs
# also link at -O1: the same optimised objects without binaryen's whole-program pass, which takes
# about 25 s a program (the page and the node form keep it; -O1, unlike -O0, adds no assertions).
function(sd_set_test_options target)
  if(SD_SANITIZE)
    target_compile_options(${target} PRIVATE -O1)
  else()
    target_compile_options(${target} PRIVATE -O0)
  endif()
  get_target_property(type ${target} TYPE)
  if(EMSCRIPTEN AND type STREQUAL "EXECUTABLE")
    target_link_options(${target} PRIVATE -O1)
  endif()
endfunction()
