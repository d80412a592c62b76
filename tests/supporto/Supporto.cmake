# The tests' support, in two floors, each a library:
#   smsupporto_base   QtCore only: the temporary folder, the clock, file
#                     helpers, the planted year, the worker processes and the
#                     checks of what they were told, the wait for jobs and,
#                     on Linux, the private servers (Samba, CUPS, PulseAudio,
#                     Wine prefixes). The data and job tests link only this one.
#   smsupportoprove   on top, with Widgets: the program-folder fixture with
#                     message boxes, modal answers, the windows' pictures,
#                     the tests' main(), and on
#                     Linux the X desk, the accessibility bus, printed pages.
# The files each floor builds on every system; the Linux-only ones are added
# by tests/CMakeLists.txt.
set(sm_supporto ${CMAKE_CURRENT_LIST_DIR})
set(SM_SUPPORTO_BASE
  ${sm_supporto}/Anno.cpp ${sm_supporto}/Anno.h
  ${sm_supporto}/CartellaTemporanea.cpp ${sm_supporto}/CartellaTemporanea.h
  ${sm_supporto}/Esiti.h
  ${sm_supporto}/FileIntero.cpp ${sm_supporto}/FileIntero.h
  ${sm_supporto}/FileProva.h
  ${sm_supporto}/Lavoratori.cpp ${sm_supporto}/Lavoratori.h
  ${sm_supporto}/Lavori.cpp ${sm_supporto}/Lavori.h
  ${sm_supporto}/OrologioProva.cpp ${sm_supporto}/OrologioProva.h
  ${sm_supporto}/Piantagione.h
  ${sm_supporto}/Riscontro.cpp ${sm_supporto}/Riscontro.h
  ${sm_supporto}/Voci.h)
set(SM_SUPPORTO_BASE_LINUX
  ${sm_supporto}/Collegamento.cpp ${sm_supporto}/Collegamento.h
  ${sm_supporto}/Condivisione.cpp ${sm_supporto}/Condivisione.h
  ${sm_supporto}/Parlato.cpp ${sm_supporto}/Parlato.h
  ${sm_supporto}/PrefissoWine.cpp ${sm_supporto}/PrefissoWine.h
  ${sm_supporto}/ServerAudio.cpp ${sm_supporto}/ServerAudio.h
  ${sm_supporto}/ServerStampa.cpp ${sm_supporto}/ServerStampa.h
  ${sm_supporto}/Servizio.cpp ${sm_supporto}/Servizio.h)
set(SM_SUPPORTO_FINESTRE
  ${sm_supporto}/CartellaProgramma.cpp ${sm_supporto}/CartellaProgramma.h
  ${sm_supporto}/Modale.cpp ${sm_supporto}/Modale.h
  ${sm_supporto}/Principale.h
  ${sm_supporto}/Schermate.cpp ${sm_supporto}/Schermate.h)
set(SM_SUPPORTO_FINESTRE_LINUX
  ${sm_supporto}/Accessibilita.cpp ${sm_supporto}/Accessibilita.h
  ${sm_supporto}/Inchiostro.h
  ${sm_supporto}/PaginaStampata.cpp ${sm_supporto}/PaginaStampata.h
  ${sm_supporto}/Postazione.cpp ${sm_supporto}/Postazione.h)
# The calling tests' environment (sounds, voice, offices), on the program's
# calling windows.
set(SM_SUPPORTO_CHIAMATA ${sm_supporto}/AmbienteChiamata.cpp ${sm_supporto}/AmbienteChiamata.h)
