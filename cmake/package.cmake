# The install tree, and the Debian package made from it.
#
#   lib/zel-desktop/             the executable and its side programs, together
#                                (they are found beside the real executable)
#   lib/zel-desktop/page-extensions/  the module the page's process loads
#   bin/zel-desktop              a relative link to it
#   share/applications/          the launcher
#   share/icons/hicolor/         the icon, as SVG and at every theme size
#   share/metainfo/              the AppStream metadata
#   share/man/man1/              the manual page
#   share/doc/zel-desktop/       copyright and changelog
#
# The daemon and the command-line tool are products of their own: name the
# binaries to bundle with -DZEL_BUNDLED_ZELD=... and -DZEL_BUNDLED_ZEL=...
# Without them the stand-ins of tests/support are bundled (the stand-in daemon
# with its demonstration workspace) and the package says it is a
# demonstration build.
set(ZEL_BUNDLED_ZELD "" CACHE FILEPATH "The zeld to bundle beside zel-desktop (empty: the stand-in)")
set(ZEL_BUNDLED_ZEL "" CACHE FILEPATH "The zel to bundle beside zel-desktop (empty: the stand-in)")

set(private_dir lib/zel-desktop)
set(identity ${PROJECT_BINARY_DIR}/apps/desktop/identity)
set(ZEL_DEMONSTRATION_BUILD OFF)

install(TARGETS zel-desktop RUNTIME DESTINATION ${private_dir})
install(TARGETS zel-page-memory LIBRARY DESTINATION ${private_dir}/page-extensions)
foreach(side zeld zel)
  string(TOUPPER ${side} upper)
  if(ZEL_BUNDLED_${upper})
    install(PROGRAMS ${ZEL_BUNDLED_${upper}} DESTINATION ${private_dir} RENAME ${side})
  elseif(TARGET ${side}-stub)
    install(PROGRAMS $<TARGET_FILE:${side}-stub> DESTINATION ${private_dir} RENAME ${side})
    set(ZEL_DEMONSTRATION_BUILD ON)
  else()
    message(STATUS "No ${side} to bundle: set ZEL_BUNDLED_${upper}, or build with ZEL_TESTS for the stand-in")
    continue()
  endif()
  # Installed as files, they are not stripped with the targets by --strip.
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${private_dir}/${side}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endforeach()
if(NOT ZEL_BUNDLED_ZELD AND TARGET zeld-stub)
  install(FILES ${PROJECT_SOURCE_DIR}/tests/support/zeld-stub/world.json DESTINATION ${private_dir}
          RENAME demo-world.json)
endif()
install(CODE "
  set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(MAKE_DIRECTORY \"\${bin}\")
  message(STATUS \"Installing: \${bin}/zel-desktop -> ../${private_dir}/zel-desktop\")
  file(CREATE_LINK ../${private_dir}/zel-desktop \"\${bin}/zel-desktop\" SYMBOLIC)")

install(FILES ${PROJECT_SOURCE_DIR}/apps/desktop/identity/com.quarnel.zel.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/apps/desktop/identity/com.quarnel.zel.svg
        DESTINATION share/icons/hicolor/scalable/apps)
install(DIRECTORY ${identity}/hicolor/ DESTINATION share/icons/hicolor)
install(FILES ${identity}/com.quarnel.zel.metainfo.xml DESTINATION share/metainfo)
install(FILES ${identity}/zel-desktop.1.gz DESTINATION share/man/man1)

set(doc_dir ${CMAKE_CURRENT_BINARY_DIR}/package-doc)
execute_process(COMMAND date -u -R -d "${ZEL_RELEASE_DATE}" OUTPUT_VARIABLE ZEL_RELEASE_DATE_RFC2822
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${PROJECT_SOURCE_DIR}/apps/desktop/identity/copyright ${doc_dir}/copyright COPYONLY)
configure_file(${PROJECT_SOURCE_DIR}/apps/desktop/identity/changelog.in ${doc_dir}/changelog @ONLY)
execute_process(COMMAND gzip --no-name --best --force ${doc_dir}/changelog COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${doc_dir}/copyright ${doc_dir}/changelog.gz DESTINATION share/doc/zel-desktop)

# Everything the install rules take from the build, and the AppImage runtime.
add_custom_target(desktop_package DEPENDS zel-desktop desktop_identity)
foreach(target zeld-stub zel-stub appimage-runtime)
  if(TARGET ${target})
    add_dependencies(desktop_package ${target})
  endif()
endforeach()

# The Debian package: cpack --config <build>/CPackConfig.cmake -G DEB
set(CPACK_PACKAGE_NAME zel-desktop)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Quarnel)
set(CPACK_PACKAGE_CONTACT "Quarnel <desktop@quarnel.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Zel: work with AI coding agents and people in shared rooms")
# Lines as the package shows them (CPack keeps them as they are).
set(CPACK_PACKAGE_DESCRIPTION
    "The Orvo desktop in a native window: rooms with messages and mentions, an\n"
    "inbox, task boards and plans, contacts, usage dashboards and the prompts in\n"
    "which agents ask to run things. It keeps the local daemon zeld running and\n"
    "installs the zel command-line tool for the user.")
if(ZEL_DEMONSTRATION_BUILD)
  list(APPEND CPACK_PACKAGE_DESCRIPTION
       "\n\nThis is a demonstration build: the zeld and zel it carries are stand-ins\n"
       "that serve a small sample workspace, not the real daemon and command-line\n"
       "tool.")
endif()
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://orvo.example/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Colour emoji in messages; links and sign-in pages open with xdg-open.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-color-emoji")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_GENERATOR DEB)
include(CPack)
