// The programs' own folders (…/kalender under the XDG folders of data,
// cache, state and configuration) as the command line and the window keep
// them: private.
#pragma once

#include <ostream>
#include <string_view>

// Before the first write of a command or a window: the program's own
// folders made private where an older version left them open to others
// (folders 0755, files 0644 under umask 022; PrivatMachen: nothing followed
// through a link, nothing of another user). One line on Err, headed with
// Programm ("kalender-cli"), when anything changed, so that it is said once:
// the next run finds them private.
void EigeneOrdnerPrivat(std::ostream& Err, std::string_view Programm);
