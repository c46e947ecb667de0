# The player's language: po/LANG.po compiled with msgfmt into
# locale/LANG/LC_MESSAGES/tumblequin.mo in the build tree (where a game run
# from the build finds them) and installed under share/locale. The `pot`
# target extracts the texts marked N_("...") into po/tumblequin.pot and
# merges them into every po/LANG.po.
include(GNUInstallDirs)
find_program(TQ_MSGFMT msgfmt REQUIRED)
find_program(TQ_XGETTEXT xgettext)
find_program(TQ_MSGMERGE msgmerge)

file(STRINGS ${CMAKE_SOURCE_DIR}/po/LINGUAS TQ_LANGUAGES REGEX "^[a-z]")
set(TQ_LOCALE_BUILD_DIR ${CMAKE_BINARY_DIR}/locale)
set(TQ_CATALOGUES)
foreach(lang ${TQ_LANGUAGES})
  set(mo ${TQ_LOCALE_BUILD_DIR}/${lang}/LC_MESSAGES/tumblequin.mo)
  add_custom_command(OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TQ_LOCALE_BUILD_DIR}/${lang}/LC_MESSAGES
    COMMAND ${TQ_MSGFMT} --check -o ${mo} ${CMAKE_SOURCE_DIR}/po/${lang}.po
    DEPENDS ${CMAKE_SOURCE_DIR}/po/${lang}.po
    COMMENT "Compiling the ${lang} catalogue"
    VERBATIM)
  list(APPEND TQ_CATALOGUES ${mo})
  install(FILES ${mo} DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${lang}/LC_MESSAGES)
endforeach()
add_custom_target(translations ALL DEPENDS ${TQ_CATALOGUES})

# The desktop entry with its texts in every language of po/ (GenericName[de]=...).
function(tq_translate_desktop_entry template out)
  set(pos)
  foreach(lang ${TQ_LANGUAGES})
    list(APPEND pos ${CMAKE_SOURCE_DIR}/po/${lang}.po)
  endforeach()
  add_custom_command(OUTPUT ${out}
    COMMAND ${TQ_MSGFMT} --desktop --template=${template} -d ${CMAKE_SOURCE_DIR}/po -o ${out}
    DEPENDS ${template} ${pos} ${CMAKE_SOURCE_DIR}/po/LINGUAS
    COMMENT "Translating the desktop entry"
    VERBATIM)
  add_custom_target(desktop_entry ALL DEPENDS ${out})
endfunction()

if(TQ_XGETTEXT AND TQ_MSGMERGE)
  add_custom_target(pot
    COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/update-po ${CMAKE_SOURCE_DIR}
    COMMENT "Extracting the game's texts into po/"
    VERBATIM)
endif()
