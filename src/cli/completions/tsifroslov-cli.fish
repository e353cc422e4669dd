# fish completion for tsifroslov-cli
set -l commands solve compose eval
complete -c tsifroslov-cli -f
complete -c tsifroslov-cli -n "not __fish_seen_subcommand_from $commands" -a solve -d 'Solve a rebus'
complete -c tsifroslov-cli -n "not __fish_seen_subcommand_from $commands" -a compose -d 'Compose rebuses from a word'
complete -c tsifroslov-cli -n "not __fish_seen_subcommand_from $commands" -a eval -d 'Evaluate an expression'
complete -c tsifroslov-cli -s h -l help -d 'Print the help and exit'
complete -c tsifroslov-cli -n "not __fish_seen_subcommand_from $commands" -s V -l version -d 'Print the version and exit'
complete -c tsifroslov-cli -n "__fish_seen_subcommand_from $commands" -s j -l json -d 'Write one JSON object per text'
complete -c tsifroslov-cli -n "__fish_seen_subcommand_from solve compose" -s c -l count -d 'Write only the number of results'
complete -c tsifroslov-cli -n "__fish_seen_subcommand_from solve compose" -s q -l quiet -d 'Write no summary on standard error'
complete -c tsifroslov-cli -n "__fish_seen_subcommand_from solve" -s z -l allow-leading-zeros -d 'Accept numbers with a leading zero'
complete -c tsifroslov-cli -n "__fish_seen_subcommand_from solve" -l first -d 'Stop at the first solution'
complete -c tsifroslov-cli -n "__fish_seen_subcommand_from solve" -s n -l limit -x -d 'Stop after N solutions'
complete -c tsifroslov-cli -n "__fish_seen_subcommand_from solve" -l double-equality -d 'Compare the doubles of the sides'
