# RapidJSON (Debian rapidjson-dev, header-only), exposed through a build-tree folder that holds only its own
# headers: a bare -I/usr/include would pull Linux headers into the Windows build.
#
# Two fixes are applied to the copy, both in RapidJSON 1.1.0's full-precision number parsing, where a
# significand of 0 reaches a normalisation that counts the leading zeros of 0, which is undefined (a fuzzer
# found both):
# - a 20-digit significand of 18446744073709551615 rounded up by one wraps to 0 ("0.184467440737095516159"):
#   the last digit is dropped instead and the rounding done there, within the error the parser allows for;
# - a zero with an exponent out of the fast path's range ("0e94") has the significand 0: it is 0.0.
find_path(RAPIDJSON_HEADER rapidjson/document.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(PLEMORA_THIRD_PARTY_INCLUDE ${CMAKE_BINARY_DIR}/third_party/include)
# Earlier builds linked the folder: the link goes, never what it points to.
if(IS_SYMLINK ${PLEMORA_THIRD_PARTY_INCLUDE}/rapidjson)
  file(REMOVE ${PLEMORA_THIRD_PARTY_INCLUDE}/rapidjson)
endif()
# A configure that changes nothing leaves every copied header as it was, so nothing is rebuilt (a build that ran
# again while tests use its programs would replace them under the tests).
file(COPY ${RAPIDJSON_HEADER}/rapidjson DESTINATION ${PLEMORA_THIRD_PARTY_INCLUDE} PATTERN strtod.h EXCLUDE)

set(strtod ${PLEMORA_THIRD_PARTY_INCLUDE}/rapidjson/internal/strtod.h)
file(READ ${RAPIDJSON_HEADER}/rapidjson/internal/strtod.h text)
set(wrapping "    if (i < length && decimals[i] >= '5') // Rounding\n        significand++;\n")
set(rounding "    if (i < length && decimals[i] >= '5') { // Rounding (Plemora: never past 2^64 - 1)
        if (significand == RAPIDJSON_UINT64_C2(0xFFFFFFFF, 0xFFFFFFFF)) {
            significand = RAPIDJSON_UINT64_C2(0x19999999, 0x9999999A);
            i--;
        } else {
            significand++;
        }
    }\n")
string(FIND "${text}" "${wrapping}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "RapidJSON's strtod.h is not the one the build's fix is for: ${strtod}")
endif()
string(REPLACE "${wrapping}" "${rounding}" text "${text}")
set(normalising "    DiyFp v(significand, 0);\n")
string(FIND "${text}" "${normalising}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "RapidJSON's strtod.h is not the one the build's fix is for: ${strtod}")
endif()
string(REPLACE "${normalising}" "    if (significand == 0) { *result = 0.0; return true; }  // Plemora: all digits were 0\n${normalising}"
       text "${text}")
file(WRITE ${CMAKE_BINARY_DIR}/third_party/strtod.h.new "${text}")
file(COPY_FILE ${CMAKE_BINARY_DIR}/third_party/strtod.h.new ${strtod} ONLY_IF_DIFFERENT)

add_library(rapidjson INTERFACE)
target_include_directories(rapidjson SYSTEM INTERFACE ${PLEMORA_THIRD_PARTY_INCLUDE})
