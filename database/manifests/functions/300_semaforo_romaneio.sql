-- The liquidation semaphore of the manifests: one set of rows per liquidation in
-- tempdb.semaforo_romaneio, keyed by the liquidation's id; every value is an argument.
--   'I' starts the liquidation's set (clearing rows left by an earlier one of the same id);
--   'E' a background item save begins on this connection (status 'N', with this backend's pid);
--   'S' that save finished (a failed one stays failed);
--   'X' that save failed: the row is marked failed and the manifest goes back to transit ('L');
--   'D' waits, up to `espera` seconds, for the liquidation's saves still running; a save whose
--       connection ended without finishing counts as failed. When every save finished the set is
--       removed; a failed or unfinished save raises "Não foi possível Liquidar o Romaneio <n>,
--       tente novamente mais tarde !" and leaves the manifest in transit.
create function dbo.semaforo_romaneio(acao varchar(1), id_liquidacao varchar(40), cod_grupoempresa integer,
                                      numero_seq integer, num_item integer, espera integer default 120)
returns varchar
language plpgsql as $$
declare
  pendentes integer;
  falhas integer;
  volta integer := 0;
begin
  case acao
  when 'I' then
    delete from tempdb.semaforo_romaneio s where s.id_liquidacao = semaforo_romaneio.id_liquidacao;
  when 'E' then
    insert into tempdb.semaforo_romaneio as s (id_liquidacao, cod_grupoempresa, numero_seq, num_item, status, pid)
    values (semaforo_romaneio.id_liquidacao, semaforo_romaneio.cod_grupoempresa, semaforo_romaneio.numero_seq,
            semaforo_romaneio.num_item, 'N', pg_backend_pid())
    on conflict on constraint semaforo_romaneio_pkey
    do update set status = 'N', pid = excluded.pid;
  when 'S' then
    update tempdb.semaforo_romaneio s set status = 'S'
     where s.status = 'N' and s.id_liquidacao = semaforo_romaneio.id_liquidacao and s.cod_grupoempresa = semaforo_romaneio.cod_grupoempresa
       and s.numero_seq = semaforo_romaneio.numero_seq and s.num_item = semaforo_romaneio.num_item;
  when 'X' then
    update tempdb.semaforo_romaneio s set status = 'X'
     where s.id_liquidacao = semaforo_romaneio.id_liquidacao and s.cod_grupoempresa = semaforo_romaneio.cod_grupoempresa
       and s.numero_seq = semaforo_romaneio.numero_seq and s.num_item = semaforo_romaneio.num_item;
    update dbo.romaneio r set status = 'L', status_transacao = 'ERRO'
     where r.cod_grp_emp_origem = semaforo_romaneio.cod_grupoempresa and r.numero_seq = semaforo_romaneio.numero_seq
       and r.status = 'E';
  when 'D' then
    loop
      perform pg_stat_clear_snapshot();
      -- A save whose connection is gone will never finish.
      update tempdb.semaforo_romaneio s set status = 'X'
       where s.id_liquidacao = semaforo_romaneio.id_liquidacao and s.status = 'N'
         and not exists (select 1 from pg_stat_activity a where a.pid = s.pid);
      select count(*) filter (where s.status = 'N'), count(*) filter (where s.status = 'X')
        into pendentes, falhas
        from tempdb.semaforo_romaneio s where s.id_liquidacao = semaforo_romaneio.id_liquidacao;
      exit when pendentes = 0 or volta >= espera;
      perform pg_sleep(1);
      volta := volta + 1;
    end loop;
    if pendentes > 0 or falhas > 0 then
      update dbo.romaneio r set status = 'L', status_transacao = 'ERRO'
       where r.cod_grp_emp_origem = semaforo_romaneio.cod_grupoempresa and r.numero_seq = semaforo_romaneio.numero_seq
         and r.status = 'E';
      raise exception 'Não foi possível Liquidar o Romaneio %, tente novamente mais tarde !', semaforo_romaneio.numero_seq;
    end if;
    delete from tempdb.semaforo_romaneio s where s.id_liquidacao = semaforo_romaneio.id_liquidacao;
  else
    raise exception 'Ação do semáforo de romaneio desconhecida: %.', acao;
  end case;
  return 'OK';
end;
$$;

-- Manifests (tipo_pesquisa 'R') or occurrence records ('O'), by record number, by a document
-- carried, or the 50 newest of the kind in a company group (manifests and records share the
-- numbers); pendente and liquidado (1/0) choose the statuses: closed 'E' and 'C', pending any
-- other (a manifest in transit 'L', a record pending 'X', urgent 'U' or suspended 'S').
create function dbo.stored_pesquisa_romaneio(cod_grupoempresa integer, numero_seq integer, tipo_pesquisa varchar,
                                             tipo_doc varchar, reservado varchar, num_doc varchar,
                                             pendente integer, liquidado integer)
returns table (numero_seq integer, num_doc varchar(20), tipo_doc varchar(1), sigla varchar(3),
               cod_grupoempresa_doc integer, cod_grp_emp_origem integer, realizada varchar(1),
               dt_realizada timestamp, emissao timestamp, status varchar(1), texto varchar(60), sac varchar(1),
               data_sac timestamp, tp_rol varchar(1), remanejar varchar(1), sigla_origem varchar(3),
               dt_emissao timestamp, num_item integer, codigo_ocorr varchar(2), anotacoes text, nome varchar(40))
language sql stable as $$
  select r.numero_seq, i.num_doc, i.tipo_doc, g.sigla::varchar(3), i.cod_grupoempresa_doc, r.cod_grp_emp_origem,
         i.realizada, i.dt_realizada, r.emissao, r.status, o.texto, i.sac, i.data_sac, r.tp_rol, i.remanejar,
         i.sigla_origem, i.dt_emissao, i.num_item, i.codigo_ocorr, i.anotacoes, m.nome
    from dbo.romaneio r
    left join dbo.romaneioitem i on i.cod_grp_emp_origem = r.cod_grp_emp_origem and i.numero_seq = r.numero_seq
    left join dbo.grupoempresa g on g.codigo = i.cod_grupoempresa_doc
    left join dbo.codocorrencia o on o.codigo = i.codigo_ocorr
    left join dbo.motorista m on m.cpf = r.cpf_motorista
   where (case when upper($3) = 'O' then r.tp_rol = 'O' else r.tp_rol in ('R', 'V') end)
     and ($1 is null or r.cod_grp_emp_origem = $1)
     and ($2 is null or r.numero_seq = $2)
     and ($6 is null or (i.num_doc = ltrim(btrim($6), '0') or i.num_doc = btrim($6)) and ($4 is null or i.tipo_doc = $4))
     and ((coalesce($7, 0) = 1 and coalesce(r.status, 'L') not in ('E', 'C'))
       or (coalesce($8, 0) = 1 and r.status in ('E', 'C')))
     and ($2 is not null or $6 is not null or r.numero_seq in (
       select x.numero_seq from dbo.romaneio x
        where x.cod_grp_emp_origem = r.cod_grp_emp_origem
          and (case when upper($3) = 'O' then x.tp_rol = 'O' else x.tp_rol in ('R', 'V') end)
        order by x.numero_seq desc limit 50))
   order by r.cod_grp_emp_origem, r.numero_seq desc, i.num_item
$$;
