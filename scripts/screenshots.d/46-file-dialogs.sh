# The file dialogs, Open, Save As (on a new document with a letter typed, and
# on the given document: its folder's files and its name proposed) and the PDF
# export (through the command palette), in each theme and language.
for theme in dark light highContrast; do
  for lang in ko en; do
    export SHOT_SETTINGS="[%General]
themeMode=$theme"
    shot "file-open-$theme-$lang.png" "key ctrl+o" --lang "$lang"
    shot "file-save-as-$theme-$lang.png" "key a ctrl+shift+s" --lang "$lang"
    if [ -n "$DOC_PATH" ]; then
      shot "file-save-as-named-$theme-$lang.png" "key ctrl+shift+s" --lang "$lang" "$DOC_PATH"
    fi
    shot "file-export-pdf-$theme-$lang.png" "key ctrl+k sleep 0.7 key P D F sleep 0.7 key Return sleep 0.7 key r e p o r t" \
      --lang "$lang"
  done
done
unset SHOT_SETTINGS
