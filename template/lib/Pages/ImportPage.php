<?php
namespace Varnisto\Pages;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\HttpError;
use Varnisto\Import;

/**
 * The import page: GET shows the file form; POST with the token checks every row of the CSV
 * file and inserts them all in one transaction, or none and says why.
 */
final class ImportPage extends Page
{
    private const INPUT = 'f_import';
    private const FAILED = 'ImportLineFailed';
    private const NO_FILE = 'Please choose a CSV file.';

    public function handle(): void
    {
        $this->allowMethods(true);
        $table = $this->table();
        $fields = Import::fields($table);
        if (!$fields || empty($this->app->object['options']['import'])) {
            throw new HttpError(404, HttpError::NOT_FOUND);
        }
        if (!$this->request->isPost()) {
            $this->show($fields, [], null);
            return;
        }
        $this->requireToken();
        $file = $this->request->file(self::INPUT);
        if ($file === null || (int)$file['error'] === \UPLOAD_ERR_NO_FILE) {
            $this->show($fields, [], self::NO_FILE);
            return;
        }
        if ((int)$file['error'] === \UPLOAD_ERR_INI_SIZE || (int)$file['error'] === \UPLOAD_ERR_FORM_SIZE
            || (int)($file['size'] ?? 0) > Import::MAX_BYTES) {
            $this->show($fields, [], 'The file is too large.');
            return;
        }
        $path = (string)($file['tmp_name'] ?? '');
        if ((int)$file['error'] !== \UPLOAD_ERR_OK || $path === '' || !\is_uploaded_file($path)) {
            throw new HttpError(400, HttpError::BAD_REQUEST);
        }
        $csv = (string)\file_get_contents($path, false, null, 0, Import::MAX_BYTES + 1);
        try {
            [$columns, $rows, $lines] = Import::parse($csv, $fields);
        } catch (\InvalidArgumentException $e) {
            $this->show($fields, [], $e->getMessage());
            return;
        }
        [$writes, $errors] = Import::check($columns, $rows, $lines, $this->app->defaultValues(),
            function (array &$form, \Varnisto\Request $row) use ($table, $columns) {
                \Varnisto\Validation::refine($this->app->object, $table, $columns, $form, []);
                $form['errors'] += \Varnisto\Lookup\Pages::check($this->app, $columns, $form['write'], $row);
            });
        if ($errors) {
            $this->show($fields, \array_slice($errors, 0, 20), 'No record was imported.');
            return;
        }
        $events = \Varnisto\Events::of($this->app);
        // Each row by the add road's rules: its events, then its masters (integrity, and the
        // master the user may edit for a detail limited through it).
        $masterDetail = \Varnisto\MasterDetail::of($this->app);
        try {
            $count = Import::write($table, $writes, $lines,
                static fn(array $write, callable $insert) => $events->write('Insert', null, $write,
                    static fn(array $values) => $masterDetail->inserting($values, $insert)));
        } catch (\Varnisto\EventCancelled $e) {
            $this->show($fields, [$e->getMessage()], 'No record was imported.');
            return;
        } catch (\Varnisto\ImportFailed $e) {
            self::logDatabaseError($e->getPrevious() ?? $e);
            $this->show($fields, [], \Varnisto\Language::current()->phrase(self::FAILED, (string)$e->line));
            return;
        }
        $this->redirect($this->backUrl(), \Varnisto\Language::current()->phrase('RecordsImported', (string)$count));
    }

    private function show(array $fields, array $problems, ?string $message): void
    {
        $this->render('import', [
            'fields' => $fields,
            'problems' => $problems,
            'action' => $this->pageFile('import') ?? '',
            'token' => $this->session()->token(),
            'back' => $this->backUrl(),
            'maxBytes' => Import::MAX_BYTES,
        ], $this->kindCaption('Import'), [$this->objectCrumb(), ['Import', null]], $message === null ? 200 : 422,
            $message === null ? null : ['type' => 'danger', 'text' => $message]);
    }
}
