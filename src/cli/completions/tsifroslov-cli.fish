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
complete -c tsifroslov-cli -n "__fish_seen_subcommand_from compose" -s z -l allow-leading-zeros -d 'With --solve: accept numbers with a leading zero'
complete -c tsifroslov-cli -n "__fish_seen_subcommand_from compose" -s s -l solve -d 'Solve every composed line'
complete -c tsifroslov-cli -n "__fish_seen_subcommand_from compose" -s u -l unique -d 'Only the lines with one solution'
complete -c tsifroslov-cli -n "__fish_seen_subcommand_from compose" -s m -l max-solutions -x -d 'Only the lines with 1 to K solutions'
complete -c tsifroslov-cli -n "__fish_seen_subcommand_from compose" -s l -l limit -x -d 'Stop counting a line past K solutions'
complete -c tsifroslov-cli -n "__fish_seen_subcommand_from compose" -l jobs -x -d 'Lines solved at once'
complete -c tsifroslov-cli -n "__fish_seen_subcommand_from compose" -l shard -x -d 'Do slice K of N'
