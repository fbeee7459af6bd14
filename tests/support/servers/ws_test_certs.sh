#!/usr/bin/env bash
# Makes a test CA and three server leaves in DIR with openssl:
#   cacert.pem                 the CA
#   good.pem / good.key        signed by the CA for 127.0.0.1, ::1 and localhost
#   wronghost.pem / .key       signed by the CA for wrong.example only
#   selfsigned.pem / .key      signed by itself for 127.0.0.1
set -euo pipefail
dir=${1:?usage: ws_test_certs.sh DIR}
mkdir -p "$dir"
cd "$dir"
days=2
openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out cacert.pem -days $days \
  -subj "/CN=morix test CA" -addext "basicConstraints=critical,CA:TRUE" \
  -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
leaf() { # name subject-alt-names
  openssl req -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.csr" -subj "/CN=$1" 2>/dev/null
  printf 'subjectAltName=%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' "$2" > "$1.ext"
  openssl x509 -req -in "$1.csr" -CA cacert.pem -CAkey ca.key -CAcreateserial -out "$1.pem" \
    -days $days -extfile "$1.ext" 2>/dev/null
}
leaf good "IP:127.0.0.1,IP:::1,DNS:localhost"
leaf wronghost "DNS:wrong.example"
openssl req -x509 -newkey rsa:2048 -nodes -keyout selfsigned.key -out selfsigned.pem -days $days \
  -subj "/CN=127.0.0.1" -addext "subjectAltName=IP:127.0.0.1" 2>/dev/null
