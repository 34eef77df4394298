#!/usr/bin/env bash
# make_exchange_files.sh FOLDER: writes the sample exchange files the host exports for a
# send (schedule tables, employees, sirens), 8-bit text with CR LF line ends.
set -euo pipefail
folder=$1
crlf() { sed 's/$/\r/'; }

# Schedule tables: code in columns 1-2, day digit, then the day's times.
{
  for day in 1 2 3 4 5; do echo "05${day}07:30     12:00 13:00     17:18"; done
  echo "056               "
  for day in 1 2 3 4 5 6; do echo "12${day}22:00     02:00 02:30     06:00"; done
  for day in 1 3 5; do echo "20${day}08:00     12:00"; done
} | crlf > "$folder/hor_sai.txt"

# Employees: columns 11-20 are the badge the clock keeps, columns 21-23 the host schedule code.
{
  names=(ANA BRUNO CARLA DIEGO EDUARDA FABIO GABRIELA HEITOR ISABELA JOAO KARINA LUCAS MARINA
         NICOLAS OLIVIA PAULO QUITERIA RAFAEL SOFIA TIAGO URSULA VITOR WESLEY XENIA YARA ZECA
         ALICE BENTO CECILIA DAVI)
  codes=("005" "012" "020" "999" "998" "05 " "7  " "012")
  for i in "${!names[@]}"; do
    printf '%-10.10s%010d%s\n' "${names[$i]}" $((1001 + i)) "${codes[$((i % ${#codes[@]}))]}"
  done
} | crlf > "$folder/fun_sai.txt"

# Sirens: day digit, then HH:MM times one after another.
{
  echo "108:0012:0013:0018:00"
  echo "208:0012:0013:0018:00"
  echo "308:0012:00"
  echo "313:0018:00"
  echo "408:0012:0013:0018:00"
  echo "508:0012:0013:0017:00"
  echo "609:0013:00"
} | crlf > "$folder/sir_sai.txt"
