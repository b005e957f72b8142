#!/usr/bin/env perl
# Checks that the folders of the tree given (its root) depend downwards only: a file of core/,
# shell/, readers/, render/, bump/ or programs/ may include a project file of its own folder or of a
# folder before it in that list, never of one after it. Prints one line per include that points up;
# exits 1 if any.
use strict;
use warnings;
use File::Find qw(find);

my $root = shift @ARGV or die "usage: check_layers.pl ROOT\n";
my @layers = qw(core shell readers render bump programs);
my %rank;
@rank{@layers} = (0 .. $#layers);

my $upward = 0;
for my $folder (@layers) {
    next unless -d "$root/$folder";
    find({ no_chdir => 1, wanted => sub {
        my $file = $File::Find::name;
        return unless -f $file && $file =~ /\.(?:h|cpp)$/;
        open(my $in, '<', $file) or die "cannot open $file: $!\n";
        while (my $line = <$in>) {
            next unless $line =~ /^\s*#\s*include\s+"([a-z_]+)\/[^"]+"/;
            my $included = $1;
            next unless exists $rank{$included};
            next if $rank{$included} <= $rank{$folder};
            (my $shown = $file) =~ s{^\Q$root\E/}{};
            print "$shown:$.: $folder/ includes a file of $included/, a folder above it\n";
            $upward = 1;
        }
        close $in;
    } }, "$root/$folder");
}
exit $upward;
