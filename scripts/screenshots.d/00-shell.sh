# The shell: the start screen after the start-up tab is closed, and a document
# given on the command line in the dark and the light theme.
shot start-screen.png "key ctrl+w"
if [ -n "$DOC_PATH" ]; then
  shot document.png "" "$DOC_PATH"
  shot document-light.png "" --light "$DOC_PATH"
fi

# The start screen with the single card that opening a document records, and
# the official-letter template. The file dialogs are in 46-file-dialogs.sh.
if [ -n "$DOC_PATH" ]; then
  shot single-recent-card.png "key ctrl+w" "$DOC_PATH"
fi
shot template-official-letter.png "" "$(realpath "${BX_BUILD_DIR:-build}/resources/templates/공문.hwpx")"
