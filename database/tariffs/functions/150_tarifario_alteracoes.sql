-- Writes one row of the tariff history for a change that the caller is making in the same
-- transaction: the time is the server's (to the second), the user, company group and the
-- reason (text, reason id and type) are those the session holds (the reason dialog keeps them
-- in the session row before the save). Record procedures of the tariff tables call it after
-- writing their row; `tipo_iae` is 'I', 'A' or 'E'. The plural form writes one row per route
-- (origins and destinations paired in order) of one validity, as a whole validity deleted does.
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
  quem varchar(10) := left(dbo.getusuariosessao(), 10);
begin
  if to_regclass('pg_temp.usuario') is not null then
    execute 'select u.observacao, u.id_motivo, u.id_tp_motivo, u.cod_grupoempresa
               from pg_temp.usuario u limit 1'
       into observacao, id_motivo, id_tp_motivo, cod_grupoempresa;
  end if;
  insert into tarifario.tarifario_alteracoes
    (tarifario, tipo_iae, sig_grupocliente, seq_modelo, sig_origem, sig_destino, vigencia,
     usuario, cod_grupoempresa, observacao, id_motivo, id_tp_motivo)
  select upper(registra_alteracoes_tarifario.tarifario), upper(registra_alteracoes_tarifario.tipo_iae),
         upper(left(registra_alteracoes_tarifario.sig_grupocliente, 3)), registra_alteracoes_tarifario.seq_modelo,
         r.origem, r.destino, registra_alteracoes_tarifario.vigencia, quem,
         cod_grupoempresa, observacao, id_motivo, id_tp_motivo
    from unnest(registra_alteracoes_tarifario.sig_origem, registra_alteracoes_tarifario.sig_destino) as r (origem, destino);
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
