# velmora_add_test(NAME tst_Foo SOURCES ... LABEL core [LIBS ...] [TIMEOUT s])
# One QtTest executable per unit, run offscreen with a fixed zone and locale.
function(velmora_add_test)
    cmake_parse_arguments(T "" "NAME;LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE velmora_test_support Qt6::Test ${T_LIBS})
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES
        LABELS ${T_LABEL}
        TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=Europe/Istanbul;LANG=C.UTF-8;LC_ALL=C.UTF-8")
endfunction()
