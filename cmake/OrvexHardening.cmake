# The distribution's hardening flags, as Debian builds a daemon (dpkg-buildflags with
# DEB_BUILD_MAINT_OPTIONS=hardening=+all): fortified functions, the strong stack protector, format
# checks, relro and immediate binding, position-independent programs. Only the hardening flags
# are taken: optimisation and debug information stay the build type's, and the path mapping that
# dpkg-buildflags adds for reproducible packages names the folder it was asked in.
option(ORVEX_HARDENING "Build with the distribution's hardening flags (dpkg-buildflags)" OFF)
if(NOT ORVEX_HARDENING)
    return()
endif()

find_program(ORVEX_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
set(orvex_hardening_pattern
    "^(-D_FORTIFY_SOURCE=|-fstack-protector|-fstack-clash-protection|-fcf-protection|-Wformat|-Werror=format-security|-Wl,-z,|-fPIE$|-pie$)")
foreach(variable CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${ORVEX_DPKG_BUILDFLAGS} --get ${variable}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags INCLUDE REGEX "${orvex_hardening_pattern}")
    set(orvex_hardening_${variable} ${flags})
endforeach()
foreach(needed -D_FORTIFY_SOURCE= -fstack-protector -Wl,-z,relro -Wl,-z,now)
    if(NOT "${orvex_hardening_CPPFLAGS};${orvex_hardening_CXXFLAGS};${orvex_hardening_LDFLAGS}"
       MATCHES "${needed}")
        message(FATAL_ERROR "dpkg-buildflags gives no ${needed}: the hardening would be partial")
    endif()
endforeach()
set(orvex_hardening ${orvex_hardening_CPPFLAGS} ${orvex_hardening_CXXFLAGS} ${orvex_hardening_LDFLAGS})
list(JOIN orvex_hardening " " orvex_hardening)
message(STATUS "Hardening: ${orvex_hardening}")
add_compile_options(${orvex_hardening_CPPFLAGS} ${orvex_hardening_CXXFLAGS})
add_link_options(${orvex_hardening_LDFLAGS})
# Programs are position-independent executables whatever the compiler's default.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()
