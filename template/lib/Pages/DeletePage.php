<?php
namespace Varnisto\Pages;

defined('VARNISTO_RUNTIME') || (http_response_code(404) && exit);

use Varnisto\HttpError;

/**
 * Deletion: GET shows the record with the confirmation form (the form the list's modal posts
 * too); POST with the token deletes it in one transaction.
 */
final class DeletePage extends Page
{
    private const FAILED = 'The record could not be deleted.';

    public function handle(): void
    {
        $this->allowMethods(true);
        if ($this->request->isPost()) {
            $this->requireToken();
            $key = $this->requestKey(true);
            try {
                $events = \Varnisto\Events::of($this->app);
                $old = $events->has('Row_Deleting') || $events->has('Row_Deleted')
                    || \Varnisto\Notifications::wants($this->app, 'delete')
                    || \Varnisto\StoredFiles::removes($this->app)
                    ? $this->findRecord($this->table()->fields(), $key) : null;
                $deleted = $this->table()->db()->transaction(fn() => $events->write('Delete', $old, [],
                    fn() => \Varnisto\MasterDetail::of($this->app)->deleting($key,
                        fn() => $this->table()->delete($key))));
            } catch (\Varnisto\EventCancelled $e) {
                $this->show($key, ['type' => 'danger', 'text' => $e->getMessage()]);
                return;
            } catch (\PDOException $e) {
                self::logDatabaseError($e);
                $this->show($key, ['type' => 'danger', 'text' => self::FAILED]);
                return;
            }
            if ($deleted === 0) {
                throw new HttpError(404, HttpError::RECORD_NOT_FOUND);
            }
            if ($old !== null) {
                // After the commit: the row's files go, and the recipient hears of it.
                \Varnisto\StoredFiles::deleted($this->app, $old);
                \Varnisto\Notifications::written($this->app, 'delete', $old);
            }
            $this->redirect($this->backUrl(), 'The record was deleted.');
            return;
        }
        $this->show($this->requestKey(false), null);
    }

    /**
     * The multiple delete: the records of $keys in one transaction, all or none (Paging::deleteRows).
     * Once it is committed each row's stored files go and the recipient hears of each row, as
     * after a single delete. Returns the number deleted.
     */
    public static function deleteRecords(\Varnisto\App $app, \Varnisto\Table $table, array $keys): int
    {
        $old = [];
        if (\Varnisto\Notifications::wants($app, 'delete') || \Varnisto\StoredFiles::removes($app)) {
            foreach ($keys as $key) {
                $row = $table->find($table->fields(), (array)$key);
                if ($row !== null) {
                    $old[] = $row;
                }
            }
        }
        // Each row by the single delete's rules: its events, then its details' integrity.
        $events = \Varnisto\Events::of($app);
        $rules = \Varnisto\MasterDetail::of($app);
        $withOld = $events->has('Row_Deleting') || $events->has('Row_Deleted');
        $count = \Varnisto\Paging::deleteRows($table, $keys, static fn(array $key, callable $delete) => $events->write(
            'Delete', $withOld ? $table->find($table->fields(), $key) : null, [],
            static fn() => $rules->deleting($key, $delete)));
        foreach ($old as $row) {
            \Varnisto\StoredFiles::deleted($app, $row);
            \Varnisto\Notifications::written($app, 'delete', $row);
        }
        return $count;
    }

    private function show(array $key, ?array $alert): void
    {
        $table = $this->table();
        $fields = $table->fields(static fn(array $f) => !empty($f['view']) || !empty($f['list']));
        $row = $this->findRecord($fields, $key);
        $this->render('delete', [
            'fields' => $fields,
            'row' => $row,
            'dialect' => $table->db()->dialect(),
            'action' => $this->pageFile('delete') ?? '',
            'key' => $this->keyParameters($row),
            'token' => $this->session()->token(),
            'back' => $this->backUrl(),
        ], $this->kindCaption('Delete'), [$this->objectCrumb(), ['Delete', null]], 200, $alert);
    }
}
