-- Writes the rows of the tariff history for a change that the caller is making in the same
-- transaction: the time is the server's (to the second), the user is the one bound to the
-- session, the company group and the reason (text, reason id and type) are those the session
-- holds (the reason dialog keeps them in the session row before the save). Record procedures of
-- the tariff tables call it after writing their row; `tipo_iae` is 'I', 'A' or 'E'. One row per
-- route (origins and destinations paired in order) of one validity, as a whole validity deleted
-- does; the singular form below writes one.
create function tarifario.registra_alteracoes_tarifario(tarifario varchar(3), tipo_iae varchar(1),
                                                        sig_grupocliente varchar(3), seq_modelo integer,
                                                        sig_origem varchar(11)[], sig_destino varchar(11)[],
                                                        vigencia date)
returns void
language plpgsql as $$
declare
  observacao varchar(500);
  id_motivo integer;
  id_tp_motivo integer;
  cod_grupoempresa integer;
begin
  if to_regclass('pg_temp.usuario') is not null then
    execute 'select u.observacao, u.id_motivo, u.id_tp_motivo, u.cod_grupoempresa
               from pg_temp.usuario u limit 1'
       into observacao, id_motivo, id_tp_motivo, cod_grupoempresa;
  end if;
  perform tarifario.grava_alteracao_tarifario(
    upper(registra_alteracoes_tarifario.tarifario), upper(registra_alteracoes_tarifario.tipo_iae),
    upper(left(registra_alteracoes_tarifario.sig_grupocliente, 3)), registra_alteracoes_tarifario.seq_modelo,
    registra_alteracoes_tarifario.sig_origem, registra_alteracoes_tarifario.sig_destino,
    registra_alteracoes_tarifario.vigencia, cod_grupoempresa, observacao, id_motivo, id_tp_motivo);
end;
$$;

create function tarifario.registra_alteracao_tarifario(tarifario varchar(3), tipo_iae varchar(1),
                                                       sig_grupocliente varchar(3), seq_modelo integer,
                                                       sig_origem varchar(11), sig_destino varchar(11),
                                                       vigencia date)
returns void
language sql as $$
  select tarifario.registra_alteracoes_tarifario($1, $2, $3, $4, array[$5], array[$6], $7)
$$;

-- Writes the rows of the tariff history, stamped with the bound user: the program's role writes
-- the history only through here (the reason the session holds is read by the caller above, in
-- its own rights).
create function tarifario.grava_alteracao_tarifario(tarifario varchar, tipo_iae varchar, sig_grupocliente varchar,
                                                    seq_modelo integer, sig_origem varchar[], sig_destino varchar[],
                                                    vigencia date, cod_grupoempresa integer, observacao varchar,
                                                    id_motivo integer, id_tp_motivo integer)
returns void
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  -- Read once: finding the session's user costs a quarter of a millisecond, too much per row of
  -- a sheet's thousands.
  quem varchar := dbo.usuario_carimbo(null);
begin
  perform dbo.exige_usuario();
  insert into tarifario.tarifario_alteracoes
    (tarifario, tipo_iae, sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia,
     usuario, cod_grupoempresa, observacao, id_motivo, id_tp_motivo)
  select grava_alteracao_tarifario.tarifario, grava_alteracao_tarifario.tipo_iae,
         grava_alteracao_tarifario.sig_grupocliente, grava_alteracao_tarifario.seq_modelo, r.origem, r.destino,
         grava_alteracao_tarifario.vigencia, quem, grava_alteracao_tarifario.cod_grupoempresa,
         grava_alteracao_tarifario.observacao, grava_alteracao_tarifario.id_motivo, grava_alteracao_tarifario.id_tp_motivo
    from unnest(grava_alteracao_tarifario.sig_origem, grava_alteracao_tarifario.sig_destino) as r (origem, destino);
end;
$$;
