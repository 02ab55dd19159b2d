# Where each deliverable is installed, relative to the install prefix.
#
# Linux: the Debian package installs under /usr, so the plug-in folders are the
# ones Debian's own plug-in packages use and hosts search without set-up. The
# folders are fixed, not multiarch: hosts look in lib/lxvst, not in
# lib/x86_64-linux-gnu/lxvst.
#
# Windows: each cross build installs into a staging folder that becomes the top
# of the Windows zip, one file or bundle per format beside its readme.
#
# A front end installs its deliverable with install() into its format's folder
# and component; the package, the archives and the install test pick it up.
if(WIN32)
    set(SORVEL_INSTALL_VST2_DIR .)
    set(SORVEL_INSTALL_VST3_DIR .)
    set(SORVEL_INSTALL_CLAP_DIR .)
else()
    set(SORVEL_INSTALL_BIN_DIR bin)
    set(SORVEL_INSTALL_VST2_DIR lib/lxvst)
    set(SORVEL_INSTALL_VST3_DIR lib/vst3)
    set(SORVEL_INSTALL_CLAP_DIR lib/clap)
    set(SORVEL_INSTALL_LV2_DIR lib/lv2)
    set(SORVEL_INSTALL_MAN_DIR share/man)
    set(SORVEL_INSTALL_DOC_DIR share/doc/sorvel)
    set(SORVEL_INSTALL_WEB_DIR share/sorvel/web) # `sorvel web` looks for it beside bin/
    # Where VST3 hosts on Linux look for a plug-in's presets: VENDOR/NAME/.
    set(SORVEL_INSTALL_VST3_PRESETS_DIR share/vst3/presets/quellbrook/Sorvel)
endif()
