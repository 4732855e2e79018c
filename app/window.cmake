# The calculator window and the program `vantrel`; `vantrel-screenshot`
# renders the window after its first calculation for the documentation.
include(GNUInstallDirs)

# The window's own logic on the form layer; no Qt in here.
add_library(vantrel_window STATIC
  ${CMAKE_CURRENT_LIST_DIR}/MainUnit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FitSummary.cpp
)
target_link_libraries(vantrel_window PUBLIC vantrel_solver vantrel_numbertext vantrel_platform)

add_executable(vantrel ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(vantrel PRIVATE vantrel_window vantrel_platform_qt)

add_executable(vantrel-screenshot ${CMAKE_CURRENT_LIST_DIR}/screenshot.cpp)
target_link_libraries(vantrel-screenshot PRIVATE vantrel_window vantrel_platform_qt)

install(TARGETS vantrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/desktop/vantrel.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/desktop/vantrel.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
