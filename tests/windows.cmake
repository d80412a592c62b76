# The Windows build's tests: the data layer's and the jobs', cross-built and
# run under Wine through CTest's cross-compiling emulator (tests/windows/wine.sh).
# Their support is the two floors' files that build everywhere: no servers, no
# accessibility bus, only what a test of files and jobs needs.
include(${CMAKE_CURRENT_SOURCE_DIR}/supporto/Supporto.cmake)
add_library(smsupporto_base STATIC ${SM_SUPPORTO_BASE})
target_link_libraries(smsupporto_base PUBLIC smlavori Qt6::Test)
target_include_directories(smsupporto_base PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

# One Wine prefix for all of them, made once (a new one costs ~11 s) and its
# wineserver stopped at the end.
set(SM_WINE "${CMAKE_CURRENT_SOURCE_DIR}/windows/wine.sh")
set(SM_WINE_PREFISSO "${CMAKE_BINARY_DIR}/wine/prove")
set(SM_WINE_PERCORSO "${QT6_INSTALL_PREFIX}/bin")
set(CMAKE_CROSSCOMPILING_EMULATOR "${SM_WINE}")
add_test(NAME wine_prefisso COMMAND ${SM_WINE} --prepara)
add_test(NAME wine_fine COMMAND ${SM_WINE} --ferma)
set(SM_WINE_AMBIENTE "SM_WINEPREFIX=${SM_WINE_PREFISSO};SM_WINEPATH=${SM_WINE_PERCORSO};QT_QPA_PLATFORM=offscreen;LC_ALL=C")
set_tests_properties(wine_prefisso PROPERTIES FIXTURES_SETUP wine ENVIRONMENT "${SM_WINE_AMBIENTE}" TIMEOUT 300)
set_tests_properties(wine_fine PROPERTIES FIXTURES_CLEANUP wine ENVIRONMENT "${SM_WINE_AMBIENTE}")
set_tests_properties(wine_prefisso wine_fine PROPERTIES LABELS windows)

# The tests built here, by name; those that drive Linux itself (chmod bits,
# tmpfs, extra processes, the Samba share through FUSE: data's blocco,
# concorrenza, condivisa, creastore, the jobs' coda) are the Linux build's.
set(sm_supporto_prove smsupporto_base)
set(sm_ambiente_prove "${SM_WINE_AMBIENTE}")
sm_add_tests(data LIBRERIE smdata
  PROVE annunci archivio crypt diario fermo ini lettura orologio partedelgiorno preferenze provacartella
        statistiche statistichericordate tabellone uffici)
sm_add_tests(windows LIBRERIE smdata PROVE condivisione porta suono)
get_property(sm_prove DIRECTORY PROPERTY TESTS)
list(REMOVE_ITEM sm_prove wine_prefisso wine_fine)
set_tests_properties(${sm_prove} PROPERTIES FIXTURES_REQUIRED wine LABELS windows)
target_link_libraries(tst_windows_suono PRIVATE smcalling)

# The other desk of the share-mode tests, beside them.
add_executable(tenitore ${CMAKE_CURRENT_SOURCE_DIR}/windows/tenitore/tenitore.cpp)
target_link_libraries(tenitore PRIVATE smdata)
add_dependencies(tst_windows_condivisione tenitore)

# The data layer's worker (one workstation in a box), for the two Windows
# desks on a real share that the Linux tests drive (tests/windows/postazioni).
add_executable(data_lavoratore ${CMAKE_CURRENT_SOURCE_DIR}/data/lavoratore/lavoratore.cpp)
target_link_libraries(data_lavoratore PRIVATE smsetup)

# Benchmarks under Wine, run by hand through the same runner, e.g.
#   SM_WINEPREFIX=... SM_WINEPATH=... tests/windows/wine.sh build-windows/win/bench/bench_archivio.exe assegnaNumero
# against build/bench/bench_archivio assegnaNumero on the same machine.
add_executable(bench_archivio ${CMAKE_SOURCE_DIR}/bench/data/bench_archivio.cpp)
target_link_libraries(bench_archivio PRIVATE smdata smsupporto_base Qt6::Test)
set_target_properties(bench_archivio PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)

# The customer's road through the real windows, driven under Wine by the
# Linux tests (tst_windows_strada: X server and print spooler of its own).
add_library(smsupportoprove STATIC ${SM_SUPPORTO_FINESTRE})
target_link_libraries(smsupportoprove PUBLIC smsupporto_base smkit)
add_library(smsupportochiamata STATIC ${SM_SUPPORTO_CHIAMATA})
target_link_libraries(smsupportochiamata PUBLIC smsupportoprove smcalling)
target_compile_definitions(smsupportochiamata PRIVATE SM_CARTELLA_SORGENTI="${CMAKE_SOURCE_DIR}")
add_executable(strada_windows ${CMAKE_CURRENT_SOURCE_DIR}/windows/strada/strada_windows.cpp)
target_link_libraries(strada_windows PRIVATE smtickets smsupportochiamata Qt6::Test)
target_include_directories(strada_windows PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(strada_windows PRIVATE SM_CARTELLA_SORGENTI="${CMAKE_SOURCE_DIR}")
add_executable(dialogo_nudo ${CMAKE_SOURCE_DIR}/bench/windows/dialogo_nudo.cpp)
target_link_libraries(dialogo_nudo PRIVATE Qt6::Widgets)
set_target_properties(dialogo_nudo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)

# The toolkit's Italian texts and the shell's "open", asked in an installed
# program folder by tests/windows/installatore.sh.
add_executable(sonda ${CMAKE_CURRENT_SOURCE_DIR}/windows/sonda/sonda.cpp)
target_link_libraries(sonda PRIVATE smshell)
target_include_directories(sonda PRIVATE ${CMAKE_SOURCE_DIR})
