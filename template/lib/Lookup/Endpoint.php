<?php
namespace Varnisto\Lookup;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\App;
use Varnisto\Form;
use Varnisto\Headers;
use Varnisto\HttpError;
use Varnisto\Lookup;
use Varnisto\Pages\Page;
use Varnisto\Request;
use Varnisto\Session;
use Varnisto\Table;

/**
 * lookup.php: the JSON answers of the lookups, for configured lookup fields only.
 *   GET  object, field, action=options, p0..p3 (parent values), q (typed text)
 *        -> {"options": [{"value", "label"}, ...]}
 *   GET  object, field, action=fill, value -> {"fill": {"x_<param>": text, ...}} or {"fill": null}
 *   POST object, field, action=add, token, x_<param> of the lookup table's add-option fields
 *        -> {"option": {"value", "label"}} or {"errors": {...}}
 * Anything else answers 404; a post without the session's token 403; nothing is written then.
 */
final class Endpoint
{
    private App $app;
    private Request $request;

    public static function run(string $root): void
    {
        $request = Request::fromGlobals();
        Headers::send($request->isHttps());
        \header('Content-Type: application/json; charset=utf-8');
        \header('Cache-Control: no-store');
        try {
            $answer = self::answer($root, $request);
            echo \json_encode($answer, JSON_UNESCAPED_UNICODE | JSON_UNESCAPED_SLASHES | JSON_HEX_TAG | JSON_THROW_ON_ERROR);
        } catch (HttpError $e) {
            \http_response_code($e->status());
            echo \json_encode(['error' => $e->getMessage()]);
        } catch (\Throwable $e) {
            Page::logDatabaseError($e);
            \http_response_code(500);
            echo \json_encode(['error' => HttpError::READ]);
        }
    }

    /** The answer to one request; throws HttpError for a request it does not serve. */
    public static function answer(string $root, Request $request): array
    {
        $object = (string)$request->query('object');
        if (!\preg_match('/^[A-Za-z0-9_]+$/', $object) || !\is_file($root . '/meta/' . $object . '.php')) {
            throw new HttpError(404, HttpError::NOT_FOUND);
        }
        $self = new self();
        $self->app = App::load($root, 'lookup', $object, []);
        $self->request = $request;
        // The answers speak the page's language: its display fields and its texts.
        $chosen = !empty($self->app->app['multiLanguage']) ? Session::of($request)->language() : null;
        \Varnisto\Language::setCurrent(\Varnisto\Language::load($self->app->root, $self->app->app, $chosen));
        \Varnisto\Security::requireRight($self->app, $request, \Varnisto\Security::LOOKUP);
        [$field, $lookup] = $self->lookupOf((string)$request->query('field'));
        switch ((string)$request->query('action')) {
            case 'options':
                return $self->options($lookup);
            case 'fill':
                return $self->fill($lookup);
            case 'add':
                return $self->add($field, $lookup);
        }
        throw new HttpError(404, HttpError::NOT_FOUND);
    }

    /** The field of that input name with its lookup; 404 for any other. */
    private function lookupOf(string $inputName): array
    {
        foreach ((array)($this->app->object['fields'] ?? []) as $field) {
            if ('x_' . $field['param'] === $inputName && Lookup::of($field) !== null) {
                $lookups = Pages::lookups($this->app, [$field]);
                return [$field, $lookups[(string)$field['name']]];
            }
        }
        throw new HttpError(404, HttpError::NOT_FOUND);
    }

    private function get(): void
    {
        if ($this->request->method() !== 'GET' && $this->request->method() !== 'HEAD') {
            \header('Allow: GET, HEAD');
            throw new HttpError(405, HttpError::METHOD);
        }
    }

    private function parentValues(Lookup $lookup): array
    {
        $values = [];
        foreach (\array_keys((array)$lookup->description()['parents']) as $i) {
            $values[$i] = $this->request->query('p' . $i);
        }
        return $values;
    }

    private function options(Lookup $lookup): array
    {
        $this->get();
        $q = $this->request->query('q');
        return ['options' => $lookup->options($this->parentValues($lookup), $q, Lookup::MAX_OPTIONS)];
    }

    private function fill(Lookup $lookup): array
    {
        $this->get();
        $row = $lookup->autoFillRow((string)$this->request->query('value'), $this->parentValues($lookup));
        if ($row === null) {
            return ['fill' => null];
        }
        $byParam = [];
        foreach ((array)$lookup->description()['autoFill'] as $pair) {
            if (\array_key_exists((string)$pair['target'], $row)) {
                $byParam[(string)$pair['targetParam']] = $row[(string)$pair['target']];
            }
        }
        return ['fill' => $byParam];
    }

    /**
     * Adds an option to the lookup table: only a table marked as add-option target, only its
     * fields marked for the dialog, only by POST with the session's token, and by that table's
     * own add road: its Add right, its user ID restriction (and its master's), its validation,
     * its lookups and its record events, in one transaction.
     */
    private function add(array $field, Lookup $lookup): array
    {
        if (!$this->request->isPost()) {
            \header('Allow: POST');
            throw new HttpError(405, HttpError::METHOD);
        }
        if (!Session::of($this->request)->isValidToken($this->request->post('token', 256))) {
            throw new HttpError(403, HttpError::FORBIDDEN);
        }
        $description = $lookup->description();
        $target = (string)($description['addObject'] ?? '');
        if (empty($description['allowAdd']) || !\preg_match('/^[A-Za-z0-9_]+$/', $target)
            || !\is_file($this->app->root . '/meta/' . $target . '.php')) {
            throw new HttpError(404, HttpError::NOT_FOUND);
        }
        $targetApp = clone $this->app;
        $targetApp->kind = 'add';
        $targetApp->object = App::readArray($this->app->root . '/meta/' . $target . '.php');
        if (empty($targetApp->object['addOption'])) {
            throw new HttpError(404, HttpError::NOT_FOUND);
        }
        \Varnisto\Security::requireRight($targetApp, $this->request, \Varnisto\Security::ADD);
        $table = new Table($targetApp->db(), $targetApp->object);
        $table->setFilter($targetApp->tableFilter());
        \Varnisto\Security::restrictTable($targetApp, $this->request, $table);
        $fields = $table->fields(static fn(array $f) => !empty($f['inAddOptionDialog']) && empty($f['readOnly']));
        // A posted value of a field not in the dialog is refused outright: nothing is written.
        $allowed = \array_map(static fn(array $f) => 'x_' . $f['param'], $fields);
        foreach ($table->fields() as $f) {
            if (!\in_array('x_' . $f['param'], $allowed, true) && $this->request->hasPost('x_' . $f['param'])) {
                return ['errors' => ['x_' . $f['param'] => Pages::text('This field cannot be given here.')]];
            }
        }
        if (!$fields) {
            throw new HttpError(404, HttpError::NOT_FOUND);
        }
        $form = Form::readAdd($fields, $this->request, []);
        \Varnisto\Validation::refine($targetApp->object, $table, $fields, $form, []);
        $form['errors'] += Pages::check($targetApp, $fields, $form['write'], $this->request);
        if ($form['errors']) {
            return ['errors' => self::byParam($fields, $form['errors'])];
        }
        $db = $table->db();
        $link = (string)$description['link'];
        $events = \Varnisto\Events::of($targetApp);
        try {
            $value = $db->transaction(fn() => $events->write('Insert', null, $form['write'],
                fn(array $values) => \Varnisto\MasterDetail::of($targetApp)->inserting($values,
                    static function (array $write) use ($table, $db, $link) {
                        $table->insert($write);
                        if (\array_key_exists($link, $write)) {
                            return (string)$write[$link];
                        }
                        return (string)$db->pdo()->lastInsertId();
                    })));
        } catch (\Varnisto\EventCancelled $e) {
            return ['error' => $e->getMessage()];
        }
        // After the commit, as after the add page: the recipient hears of the new record.
        \Varnisto\Notifications::written($targetApp, 'add', $form['write']);
        $labels = $lookup->labels([$value]);
        return ['option' => ['value' => $value, 'label' => $labels[$value] ?? $value]];
    }

    private static function byParam(array $fields, array $errors): array
    {
        $result = [];
        foreach ($fields as $f) {
            if (isset($errors[(string)$f['name']])) {
                $result['x_' . $f['param']] = $errors[(string)$f['name']];
            }
        }
        return $result;
    }
}
