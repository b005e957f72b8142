#!/usr/bin/env perl
# Checks the documentation's links into the tree: every relative link of the Markdown files given
# must name a file or folder that exists, and every name in backticks in the link's text that looks
# like a name of the code (storeFan, readFans, MeshModule) must stand in the file it links to, so
# that a reading list points at the code it names. Prints one line per broken link; exits 1 if any.
use strict;
use warnings;
use File::Basename qw(dirname);

my $broken = 0;
for my $page (@ARGV) {
    open(my $in, '<', $page) or die "cannot open $page: $!\n";
    local $/;
    my $text = <$in>;
    close $in;
    $text =~ s/```.*?```//gs;  # code blocks hold commands, not links
    while ($text =~ /\[((?:[^\[\]]|\n)*?)\]\(([^)\s]+)\)/g) {
        my ($label, $target) = ($1, $2);
        next if $target =~ m{^[a-z]+:} || $target =~ /^#/;
        $target =~ s/#.*//;
        my $path = dirname($page) . "/$target";
        if (!-e $path) {
            print "$page: the link to $target names no file\n";
            $broken = 1;
            next;
        }
        next if -d $path || $path !~ /\.(?:h|cpp|sh|txt|pl)$/;
        open(my $code, '<', $path) or die "cannot open $path: $!\n";
        my $source = <$code>;
        close $code;
        for my $name ($label =~ /`([A-Za-z_][A-Za-z0-9_]*)`/g) {
            next if $source =~ /\b\Q$name\E\b/;
            print "$page: `$name` does not stand in $target\n";
            $broken = 1;
        }
    }
}
exit $broken;
