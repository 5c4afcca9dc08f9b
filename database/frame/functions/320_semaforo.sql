-- Semaphores between users for background work: a named lock held by one database session
-- (a PostgreSQL advisory lock). A session that ends, normally or not, lets its locks go, so a
-- failed piece of work never leaves its semaphore taken.

-- Takes the semaphore for this session; raises when another session holds it.
create or replace function dbo.semaforo_adquire(nome varchar)
returns void
language plpgsql as $$
begin
  if not pg_try_advisory_lock(hashtextextended('korvelta.semaforo:' || semaforo_adquire.nome, 0)) then
    raise exception 'O processo "%" já está em execução por outro usuário.', semaforo_adquire.nome;
  end if;
end;
$$;

-- Releases the semaphore if this session holds it; answers whether it did.
create or replace function dbo.semaforo_libera(nome varchar)
returns boolean
language plpgsql as $$
begin
  return pg_advisory_unlock(hashtextextended('korvelta.semaforo:' || semaforo_libera.nome, 0));
end;
$$;
