<?php
declare(strict_types=1);

namespace Varnisto\Tests;

/**
 * A small generated application written by hand: the runtime copied from template/lib, a
 * config.php, meta/ descriptions and thin pages, in a temporary folder that a test serves.
 */
final class AppFixture
{
    public const GUARD = "<?php\ndefined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);\n";
    // An events file holds namespace blocks, so its guard sits inside the first one the
    // generator writes; this one is a block of its own.
    public const GUARD_EVENTS = "<?php\nnamespace {\n    defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);\n}\n";

    public string $root;

    public function __construct(string $root)
    {
        $this->root = $root;
    }

    public static function create(array $config, array $objects, array $app = []): self
    {
        $root = sys_get_temp_dir() . '/varnisto-runtime-' . bin2hex(random_bytes(6));
        $self = new self($root);
        self::copyFolder(dirname(__DIR__, 3) . '/template/lib', $root . '/lib');
        mkdir($root . '/meta');
        mkdir($root . '/events');
        mkdir($root . '/js');
        copy($root . '/lib/js/varnisto.js', $root . '/js/varnisto.js');
        $self->writeArray('config.php', $config);
        $menu = [];
        foreach ($objects as $safeName => $object) {
            $pages = [];
            foreach (['list', 'view', 'add', 'edit', 'delete'] as $kind) {
                if (!in_array($kind, $object['kinds'] ?? ['list', 'view', 'add', 'edit', 'delete'], true)) {
                    continue;
                }
                $pages[$kind] = $safeName . $kind . '.php';
                $self->writePage($pages[$kind], $kind, $safeName);
            }
            unset($object['kinds']);
            $defaults = $object['defaults'] ?? [];
            unset($object['defaults']);
            $object += ['pages' => $pages, 'schema' => '', 'type' => 'TABLE', 'caption' => $safeName,
                'copy' => true, 'add' => true, 'basicSearch' => true, 'key' => [], 'defaultSort' => [],
                'defaultsFile' => $defaults ? 'events/' . $safeName . '_defaults.php' : '', 'noHeaderFooter' => []];
            $object['fields'] = array_map([self::class, 'field'], $object['fields']);
            $self->writeArray('meta/' . $safeName . '.php', $object);
            if ($defaults) {
                $code = self::GUARD . "return [\n";
                foreach ($defaults as $name => $expression) {
                    $code .= '    ' . var_export($name, true) . ' => static function () { return (' .
                        $expression . "); },\n";
                }
                file_put_contents($root . '/events/' . $safeName . '_defaults.php', $code . "];\n");
            }
            if (isset($pages['list'])) {
                $menu[] = ['id' => \count($menu) + 1, 'text' => $object['caption'], 'url' => $pages['list']];
            }
        }
        $self->writeArray('meta/app.php', $app + ['name' => 'Runtime test', 'startPage' => '', 'pageSize' => 3,
            'menu' => $menu, 'styles' => ['css/varnisto.css'], 'scripts' => ['js/varnisto.js'], 'language' => 'en',
            'direction' => 'ltr']);
        $self->writePage('index.php', 'index', '');
        return $self;
    }

    /** A field description with the generator's defaults for the keys a test leaves out. */
    public static function field(array $field): array
    {
        return $field + ['param' => preg_replace('/[^A-Za-z0-9_]/', '_', $field['name']),
            'caption' => $field['name'], 'adoType' => 202, 'kind' => 'text', 'size' => 0, 'key' => false,
            'nullable' => true, 'hasDefault' => false, 'autoIncrement' => false, 'list' => true, 'view' => true,
            'add' => true, 'edit' => true, 'sortable' => true, 'quickSearch' => false, 'editTag' => 'TEXT',
            'readOnly' => false, 'hasDefaultValue' => false, 'aggregate' => ''];
    }

    public function writePage(string $file, string $kind, string $object, array $options = []): void
    {
        file_put_contents($this->root . '/' . $file, "<?php\ndeclare(strict_types=1);\n" .
            "require __DIR__ . '/lib/bootstrap.php';\n\\Varnisto\\run(" . var_export($kind, true) . ', ' .
            var_export($object, true) . ', ' . var_export($options, true) . ");\n");
    }

    public function writeArray(string $file, array $value): void
    {
        file_put_contents($this->root . '/' . $file, self::GUARD . 'return ' . var_export($value, true) . ";\n");
    }

    public function remove(): void
    {
        self::removeFolder($this->root);
    }

    private static function copyFolder(string $from, string $to): void
    {
        mkdir($to, 0777, true);
        foreach (scandir($from) as $entry) {
            if ($entry === '.' || $entry === '..') {
                continue;
            }
            if (is_dir("$from/$entry")) {
                self::copyFolder("$from/$entry", "$to/$entry");
            } else {
                copy("$from/$entry", "$to/$entry");
            }
        }
    }

    private static function removeFolder(string $folder): void
    {
        if (!is_dir($folder)) {
            return;
        }
        foreach (scandir($folder) as $entry) {
            if ($entry === '.' || $entry === '..') {
                continue;
            }
            if (is_dir("$folder/$entry") && !is_link("$folder/$entry")) {
                self::removeFolder("$folder/$entry");
            } else {
                unlink("$folder/$entry");
            }
        }
        rmdir($folder);
    }
}
