# Checks the dynamic symbol table of libhelvo.so: every export of the angle,
# time, coordinate and library families is there by its plain (unmangled,
# undecorated) name, and the library imports no locale-dependent number
# parser. Run as: cmake -DNM=... -DLIBRARY=... -P check_exports.cmake
set(EXPORTS
  # angles, rounding and angular differences
  R2D D2R NormalizeZeroTwoPI NormalizeD NormalizeR NormalizeAngle180 NormalizeAngle360
  R2Hms D2Hms D2Dms R2Dms Hms2D Hms2R Dms2D Dms2R NearestInt IntPart
  AngularDifferenceRa AngularDifferenceDe
  # calendar and sidereal time
  Date2JulianDay JulianDay JulianDay2Date DaysInMonth DaysInYear Legal2UT
  SideralTime SideralTimeG0
  # coordinate transforms and the chart projection
  Equa2XY Equa2Horiz Horiz2Hora Horiz2Equa AngularDistance
  J2000ToPlaceOfDate Equa2000ToHoriz Horiz2Equa2000
  # library conventions and minor exports
  TestHelvo InitDebug CloseDebug ResetLPT GetAddressLPT
  ShiftRight ShiftLeft ShiftRightLong ShiftLeftLong
  # file readers
  CheckValidPath)

# Numbers in files and records never depend on the process locale.
set(FORBIDDEN_IMPORTS strtod strtof strtold atof)

execute_process(COMMAND "${NM}" -D --defined-only "${LIBRARY}"
  OUTPUT_VARIABLE defined RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
set(missing "")
foreach(name IN LISTS EXPORTS)
  if(NOT defined MATCHES "[ \t]T ${name}\n")
    list(APPEND missing ${name})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "not exported by plain name: ${missing}")
endif()

execute_process(COMMAND "${NM}" -D --undefined-only "${LIBRARY}"
  OUTPUT_VARIABLE undefined RESULT_VARIABLE rc)
set(bad "")
foreach(name IN LISTS FORBIDDEN_IMPORTS)
  if(undefined MATCHES "[ \t]U ${name}(@[^\n]*)?\n")
    list(APPEND bad ${name})
  endif()
endforeach()
if(bad)
  message(FATAL_ERROR "locale-dependent number parsing imported: ${bad}")
endif()
list(LENGTH EXPORTS count)
message(STATUS "${count} exports present")
