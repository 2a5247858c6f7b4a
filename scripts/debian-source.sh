# Sourced by the scripts that build a library from Debian's own source package.

# Fetches the named source packages (name=version ...) into the folder $1. apt-get needs
# deb-src lines for that; they are added once, for the archive apt already uses.
fetch_debian_sources() {
  local work=$1 list=/etc/apt/sources.list.d/tirvo-deb-src.sources sudo=""
  shift
  [[ $(id -u) -eq 0 ]] || sudo="sudo"
  if [[ ! -f "$list" ]]; then
    echo "adding deb-src lines for the archive apt already uses" >&2
    sed -n '/^Types: deb$/,/^$/p' /etc/apt/sources.list.d/debian.sources |
      sed 's/^Types: deb$/Types: deb-src/' | $sudo tee "$list" >/dev/null
    $sudo apt-get update -qq
  fi
  (cd "$work" && apt-get source -qq "$@")
}
