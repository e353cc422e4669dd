# bash completion for tsifroslov-cli
_tsifroslov_cli() {
    local current=${COMP_WORDS[COMP_CWORD]}
    local command="" word
    for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
        case $word in
            solve | compose | eval) command=$word; break ;;
        esac
    done
    local options
    case $command in
        "") options="solve compose eval -h --help -V --version" ;;
        solve) options="-h --help -z --allow-leading-zeros --first -n --limit --double-equality -j --json -c --count -q --quiet --" ;;
        compose) options="-h --help -j --json -c --count -q --quiet -s --solve -u --unique -m
                 --max-solutions -l --limit -z --allow-leading-zeros --jobs --shard --first-lines --" ;;
        eval) options="-h --help -j --json --" ;;
    esac
    # The texts are rebuses, words and expressions, nothing that a list could offer.
    if [[ -n $command && $current != -* ]]; then
        COMPREPLY=()
        return
    fi
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$current")
}
complete -F _tsifroslov_cli tsifroslov-cli
