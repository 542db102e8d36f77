# The shell: the start screen after the start-up tab is closed, and a document
# given on the command line in the dark and the light theme.
shot start-screen.png "key ctrl+w"
if [ -n "$DOC_PATH" ]; then
  shot document.png "" "$DOC_PATH"
  shot document-light.png "" --light "$DOC_PATH"
fi
