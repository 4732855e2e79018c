# The number conversions: reading the inputs and writing the results.
add_library(vantrel_numbertext STATIC
  DecimalSeparator.cpp
  TextToExtended.cpp
  TextToInt32.cpp
  NumberToText.cpp
)
target_link_libraries(vantrel_numbertext PUBLIC vantrel_platform)
