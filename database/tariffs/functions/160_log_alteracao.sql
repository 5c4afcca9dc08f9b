-- One row of the tariff change log as the change-log viewer shows it.
create type tarifario.linha_log_alteracao as (
  sig_origem   varchar(11),
  sig_destino  varchar(11),
  vigencia     date,
  acao         varchar(10),
  data_hora    varchar(16),
  usuario      varchar(10),
  observacao   varchar(500)
);

-- The change log of one tariff table (kind `tarifario` and key `sig_grupocliente`: client-group
-- or carrier sigla), newest change first: origin, destination, validity, the action in words
-- ("Inclusão", "Alteração", "Exclusão"; "Indefinido" for any other letter), the time as
-- "dd/mm/yyyy hh:mm", the user and the reason. The other filters are optional (null or blank:
-- not filtered) and compared whole, without regard to case: origin, destination, action letter,
-- user and model (or carrier tariff code).
-- Paging: at most `limite` rows come back (500 when null). The viewer asks for one page and,
-- when the page came back full, for one page more each time the user asks for more; the rows
-- are read through the index on (tarifario, sig_grupocliente, data_hora desc, id desc), so each
-- request reads no more than the rows it returns plus those the optional filters skip.
create function tarifario.stored_log_alteracao_tarifario(tarifario varchar(3), sig_grupocliente varchar(3),
                                                         sig_origem varchar(11), sig_destino varchar(11),
                                                         tipo_iae varchar(1), usuario varchar(10),
                                                         seq_modelo integer, limite integer default 500)
returns setof tarifario.linha_log_alteracao
language sql stable as $$
  select a.sig_origem, a.sig_destino, a.vigencia,
         (case a.tipo_iae when 'I' then 'Inclusão' when 'A' then 'Alteração' when 'E' then 'Exclusão'
                          else 'Indefinido' end)::varchar(10),
         to_char(a.data_hora, 'DD/MM/YYYY HH24:MI')::varchar(16),
         a.usuario, a.observacao
    from tarifario.tarifario_alteracoes a
   where a.tarifario = upper(btrim($1))
     and a.sig_grupocliente = upper(btrim($2))
     and (nullif(btrim($3), '') is null or upper(a.sig_origem) = upper(btrim($3)))
     and (nullif(btrim($4), '') is null or upper(a.sig_destino) = upper(btrim($4)))
     and (nullif(btrim($5), '') is null or a.tipo_iae = upper(btrim($5)))
     and (nullif(btrim($6), '') is null or upper(a.usuario) = upper(btrim($6)))
     and ($7 is null or a.seq_modelo = $7)
   order by a.data_hora desc, a.id desc
   limit greatest(coalesce($8, 500), 1)
$$;
