# Run by CPack for the Debian package, after installing into its staging folder: Debian keeps
# games' programs in /usr/games. The game finds its files from there just the same
# (../share/eyebounce).
file(GLOB_RECURSE staged_bins LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/*")
if(staged_bins)
  file(MAKE_DIRECTORY "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/games")
  foreach(bin ${staged_bins})
    get_filename_component(name "${bin}" NAME)
    file(RENAME "${bin}" "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/games/${name}")
  endforeach()
  file(REMOVE_RECURSE "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin")
endif()
