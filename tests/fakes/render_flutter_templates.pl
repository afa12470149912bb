#!/usr/bin/perl
# Writes a project's files from the Flutter tool's own templates (see
# flutter_templates/README.md), the way `flutter create` 3.24 does for a plain
# app: which files it takes, the names it gives them and the Mustache values it
# fills in. It needs nothing beyond perl-base, and loads no modules so that the
# many `flutter create` calls of the tests stay quick.
#
#   render_flutter_templates.pl --org ORG --project-name NAME --platforms ios,macos
#       [--ios-language swift|objc] [--description TEXT] [--overwrite]
#       [--] DESTINATION TEMPLATE_FOLDER...
use strict;
use warnings;

my %option = (
    org => 'com.example',
    platforms => '',
    'ios-language' => 'swift',
    description => 'A new Flutter project.',
);
while (@ARGV && $ARGV[0] =~ /^--(.*)/) {
    my $key = $1;
    shift @ARGV;
    last if $key eq '';
    if ($key eq 'overwrite') {
        $option{overwrite} = 1;
    } elsif (exists $option{$key} || $key eq 'project-name') {
        @ARGV or die "render_flutter_templates.pl: --$key needs a value\n";
        $option{$key} = shift @ARGV;
    } else {
        die "render_flutter_templates.pl: unknown option --$key\n";
    }
}
my ($destination, @template_folders) = @ARGV;
defined $option{'project-name'} && @template_folders
    or die "usage: render_flutter_templates.pl --project-name NAME [options] [--] DESTINATION TEMPLATE_FOLDER...\n";

# Section values; a variable tag prints them as Dart does.
my $true = \'true';
my $false = \'false';
sub flag { return $_[0] ? $true : $false }

# The tool's camelCase(): each '_' before the last two characters goes, and
# the character after it is raised (so my_a stays my_a).
sub camel_case {
    my ($text) = @_;
    my $index = index $text, '_';
    while ($index != -1 && $index < length($text) - 2) {
        $text = substr($text, 0, $index) . uc(substr($text, $index + 1, 1)) . substr($text, $index + 2);
        $index = index $text, '_';
    }
    return $text;
}

# The bundle id for iOS and macOS: ORG.camelCase(NAME) keeping only letters,
# digits, '-', '.' and non-ASCII characters, with at least two parts.
sub apple_identifier {
    my ($organization, $name) = @_;
    (my $identifier = $organization . '.' . camel_case($name)) =~ s/[^a-zA-Z0-9\-.\x80-\xff]+//g;
    my @parts = grep { $_ ne '' } split /\./, $identifier;
    push @parts, 'untitled' while @parts < 2;
    return join '.', @parts;
}

# The tool's option parser allows only these.
$option{'ios-language'} =~ /^(?:swift|objc)$/ or die "render_flutter_templates.pl: --ios-language is swift or objc\n";

my $name = $option{'project-name'};
my %platform = map { $_ => 1 } split /,/, $option{platforms};
my $identifier = apple_identifier($option{org}, $name);

# What create_base.dart's createTemplateContext() gives an app made by
# `flutter create --org ORG --platforms=… NAME` on the stable channel, less
# what only plugin, module and Android templates use.
my %context = (
    organization => $option{org},
    projectName => $name,
    titleCaseProjectName => join(' ', map { ucfirst } split /_/, $name, -1),
    iosIdentifier => $identifier,
    macosIdentifier => $identifier,
    description => $option{description},
    withFfi => $false,
    withFfiPackage => $false,
    withFfiPluginHook => $false,
    withPlatformChannelPluginHook => $false,
    withSwiftPackageManager => $false,
    withPluginHook => $false,
    withEmptyMain => $false,
    iosLanguage => $option{'ios-language'},
    hasIosDevelopmentTeam => $false,
    iosDevelopmentTeam => '',
    year => (localtime)[5] + 1900,
    implementationTests => $false,
    map { $_ => flag($platform{$_}) } qw(android ios web linux macos windows),
);

# A 1×1 transparent PNG written where the tool copies an icon from its image package.
my $placeholder_png = pack 'H*', '89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c4890000001049444154'
    . '7801010500faff000000000000050001647895380000000049454e44ae426082';

sub files_under {
    my ($folder, $relative) = @_;
    my $path = $relative eq '' ? $folder : "$folder/$relative";
    opendir my $handle, $path or die "render_flutter_templates.pl: cannot read $path: $!\n";
    my @entries = sort grep { $_ ne '.' && $_ ne '..' } readdir $handle;
    closedir $handle;
    my @files;
    for my $entry (@entries) {
        my $child = $relative eq '' ? $entry : "$relative/$entry";
        push @files, -d "$folder/$child" ? files_under($folder, $child) : $child;
    }
    return @files;
}

# Where a template file lands, or nothing when this project leaves it out.
sub destination_path {
    my ($path) = @_;
    if ($path =~ /^(\w+)-(\w+)\.tmpl/a) {
        my ($for, $language) = ($1, $2);
        my $chosen = $context{"${for}Language"};
        return undef unless defined $chosen && $chosen eq $language;
        $path =~ s/\Q$for-$language.tmpl\E/$for/g;
    }
    return undef if $path =~ /android/ && !$platform{android};
    return undef if $path =~ /ios/ && !$platform{ios};
    return undef if $path =~ /web/ && !$platform{web};
    for my $folder (qw(linux macos windows)) {
        return undef if index($path, "$folder.tmpl") == 0 && !$platform{$folder};
    }
    $path =~ s/\.(?:copy|img|test)\.tmpl|\.tmpl//g;
    $path =~ s/projectName/$name/g;
    return $path;
}

sub make_folder {
    my ($path) = @_;
    return if -d $path;
    make_folder($1) if $path =~ m{^(.+)/[^/]+$};
    mkdir $path or -d $path or die "render_flutter_templates.pl: cannot make $path: $!\n";
}

sub read_file {
    my ($path) = @_;
    open my $handle, '<:raw', $path or die "render_flutter_templates.pl: cannot read $path: $!\n";
    local $/;
    my $bytes = <$handle>;
    return $bytes;
}

# Mustache as the tool's renderer runs it: values are not HTML-escaped, a name
# missing from the context is an error, and a line holding nothing but one
# section, inverted-section, closing or comment tag leaves no trace.
sub parse_tags {
    my ($tokens, $index, $open, $source) = @_;
    my @nodes;
    while ($$index < @$tokens) {
        my $token = $tokens->[$$index++];
        if ($token !~ /^\{\{/) {
            push @nodes, [text => $token] if $token ne '';
        } elsif ($token =~ /^\{\{\{\s*(.*?)\s*\}\}\}$/s) {
            push @nodes, [value => $1];
        } elsif ($token =~ /^\{\{\s*([#^\/!&]?)\s*(.*?)\s*\}\}$/s) {
            my ($kind, $tag) = ($1, $2);
            next if $kind eq '!';
            if ($kind eq '#' || $kind eq '^') {
                push @nodes, [$kind => $tag, parse_tags($tokens, $index, $tag, $source)];
            } elsif ($kind eq '/') {
                die "$source: {{/$tag}} closes nothing open\n" unless defined $open && $tag eq $open;
                return \@nodes;
            } else {
                push @nodes, [value => $tag];
            }
        }
    }
    die "$source: {{#$open}} is never closed\n" if defined $open;
    return \@nodes;
}

sub lookup {
    my ($tag, $source) = @_;
    die "$source: no value for {{$tag}}\n" unless exists $context{$tag};
    return $context{$tag};
}

sub render_nodes {
    my ($nodes, $source) = @_;
    my $text = '';
    for my $node (@$nodes) {
        my ($kind, $content, $children) = @$node;
        if ($kind eq 'text') {
            $text .= $content;
        } elsif ($kind eq 'value') {
            my $value = lookup($content, $source);
            $text .= ref $value ? $$value : $value;
        } else {
            my $value = lookup($content, $source);
            die "$source: {{$kind$content}} needs a true or false value\n" unless ref $value;
            $text .= render_nodes($children, $source) if ($value == $true) == ($kind eq '#');
        }
    }
    return $text;
}

sub render_mustache {
    my ($template, $source) = @_;
    die "$source: partials and delimiter changes are not supported\n" if $template =~ /\{\{\s*[>=]/;
    $template =~ s/^[ \t]*(\{\{[#^\/!][^}]*\}\})[ \t]*(?:\r?\n|\z)/$1/mg;
    my @tokens = split /(\{\{\{.*?\}\}\}|\{\{.*?\}\})/s, $template;
    my $index = 0;
    return render_nodes(parse_tags(\@tokens, \$index, undef, $source), $source);
}

for my $folder (@template_folders) {
    for my $relative (files_under($folder, '')) {
        next unless index($relative, '.tmpl') >= 0;
        next if index($relative, '.test.tmpl') >= 0 || index($relative, 'flutter_root') >= 0;
        my $target = destination_path($relative);
        next unless defined $target;
        $target = "$destination/$target";
        if (-e $target) {
            next unless $option{overwrite};
            unlink $target;
        }
        my $source = "$folder/$relative";
        my $bytes;
        if ($relative =~ /\.img\.tmpl$/) {
            $bytes = $placeholder_png;
        } elsif ($relative =~ /\.tmpl$/ && $relative !~ /\.copy\.tmpl$/) {
            $bytes = render_mustache(read_file($source), $source);
        } else {
            $bytes = read_file($source);
        }
        make_folder($1) if $target =~ m{^(.+)/[^/]+$};
        open my $out, '>:raw', $target or die "render_flutter_templates.pl: cannot write $target: $!\n";
        print $out $bytes;
        close $out or die "render_flutter_templates.pl: cannot write $target: $!\n";
    }
}
