# The file dialogs, Open, Save As (on a new document with a letter typed) and
# the PDF export (through the command palette), in each theme and language.
for theme in dark light highContrast; do
  for lang in ko en; do
    export SHOT_SETTINGS="[General]
themeMode=$theme"
    shot "file-open-$theme-$lang.png" "key ctrl+o" --lang "$lang"
    shot "file-save-as-$theme-$lang.png" "key a ctrl+shift+s" --lang "$lang"
    shot "file-export-pdf-$theme-$lang.png" "key ctrl+k sleep 0.7 type PDF sleep 0.7 key Return sleep 0.5 type report" \
      --lang "$lang"
  done
done
unset SHOT_SETTINGS
