-- The CT-e actions of the dispatch-note batch: cancellation requests, the unlink of a CT-e that
-- was not authorised, and the withdrawal of the generation jobs not yet processed. Each checks
-- the named right "CT-e" of the batch screen: Excluir to cancel or withdraw, Alterar to unlink.

-- Queues one cancellation job per ND (the arrays run in parallel) for the session's user, with
-- the reason as typed; the reason must hold 15 to 255 characters without its surrounding blanks.
-- Returns the number of jobs queued.
create function dbo.stored_pede_cancelamento_cte_lote(grupos integer[], nds integer[], tp_modal varchar,
                                                      cm_motivo varchar)
returns integer
language plpgsql volatile as $$
declare
  queued integer;
begin
  perform dbo.exige_direito('OPERACIONAL', 'Operação', 'Impressão  ND por Lote', array['Excluir'], 'CT-e');
  if length(btrim(coalesce(cm_motivo, ''))) not between 15 and 255 then
    raise exception 'Justificativa inválida!';
  end if;
  insert into dbo.cte_job (cod_grupoempresa, numero_nd, id_usuario, tp_modal, tp_cancelar, cm_motivo)
  select k.g, k.n, dbo.id_usuario_sessao(), stored_pede_cancelamento_cte_lote.tp_modal, 1,
         stored_pede_cancelamento_cte_lote.cm_motivo
    from unnest(grupos, nds) with ordinality as k (g, n, ordem)
   order by k.ordem;
  get diagnostics queued = row_count;
  return queued;
end;
$$;

-- Unlinks from the ND the CT-e the tax authority did not authorise, so that a new one can be
-- issued: the ND's unauthorised CT-e rows are removed and its pending generation jobs withdrawn;
-- the CT-e log keeps each key with the reason `motivo`. An ND without a CT-e, or whose CT-e is
-- authorised, is refused (the text is answered; empty when done). Runs as the owner: the CT-e
-- and its log are not the program's to write.
create function dbo.libera_nd_cte(grp integer, nd integer, id_usuario integer, motivo varchar)
returns varchar(255)
language plpgsql volatile security definer set search_path = pg_catalog, pg_temp as $$
declare
  quem varchar;
begin
  perform dbo.exige_direito('OPERACIONAL', 'Operação', 'Impressão  ND por Lote', array['Alterar'], 'CT-e');
  perform 1 from dbo.nota_despacho n where n.cod_grupoempresa = grp and n.numero_nd = nd for update;
  if not found then
    return format('ND %s-%s não encontrada.', grp, nd);
  end if;
  if exists (select 1 from dbo.cte c where c.cod_grupoempresa = grp and c.numero_nd = nd and c.status = 100
                                      and c.tp_cte <> 'D') then
    return format('ND %s-%s possui CT-e autorizado: utilize o cancelamento.', grp, nd);
  end if;
  if not exists (select 1 from dbo.cte c where c.cod_grupoempresa = grp and c.numero_nd = nd and c.tp_cte <> 'D') then
    return format('ND %s-%s não possui CT-e vinculado.', grp, nd);
  end if;
  select u.usuario into quem from dbo.modulousua u where u.id_usuario = libera_nd_cte.id_usuario limit 1;
  insert into dbo.cte_historico (cod_grupoempresa, numero_nd, cd_cte, cstat, ds_situacao, cm_situacao, usuario)
  select grp, nd, c.cd_cte, c.status, 'Desvinculado', left(coalesce(nullif(btrim(motivo), ''), 'CT-e desvinculado da ND'), 255),
         coalesce(quem, dbo.getusuariosessao())
    from dbo.cte c where c.cod_grupoempresa = grp and c.numero_nd = nd and c.tp_cte <> 'D';
  delete from dbo.cte c where c.cod_grupoempresa = grp and c.numero_nd = nd and c.tp_cte <> 'D';
  delete from dbo.cte_job j where j.cod_grupoempresa = grp and j.numero_nd = nd and j.dt_processado is null;
  return '';
end;
$$;

-- The unlink of the batch screen: the reason is the one the clerk chose for the session
-- (#usuario: the reason's description and the observation).
create function dbo.stored_libera_nd_cte_ext(id_usuario integer, cod_grupoempresa integer, numero_nd integer,
                                             out ret_msg varchar(255))
language plpgsql volatile as $$
declare
  motivo varchar;
begin
  if to_regclass('pg_temp.usuario') is not null then
    execute 'select concat_ws('' - '', (select m.ds_motivo from dbo.motivos m where m.seq = u.id_motivo'
            ' and m.tp_motivo = u.id_tp_motivo limit 1), nullif(btrim(u.observacao), '''')) from pg_temp.usuario u limit 1'
       into motivo;
  end if;
  ret_msg := dbo.libera_nd_cte(stored_libera_nd_cte_ext.cod_grupoempresa, stored_libera_nd_cte_ext.numero_nd,
                               stored_libera_nd_cte_ext.id_usuario, motivo);
end;
$$;

-- Withdraws the CT-e generation jobs of the session's company group that the web application
-- has not processed yet (cancellation requests stay). Returns how many went.
create function dbo.stored_cancelar_lote_geracao_cte()
returns integer
language plpgsql volatile as $$
declare
  grupo integer;
  retirados integer;
begin
  perform dbo.exige_direito('OPERACIONAL', 'Operação', 'Impressão  ND por Lote', array['Excluir'], 'CT-e');
  select i.cod_grupoempresa into grupo from dbo.identidade_sessao() i;
  delete from dbo.cte_job j
   where j.dt_processado is null and j.tp_cancelar = 0
     and (grupo is null or j.cod_grupoempresa = grupo);
  get diagnostics retirados = row_count;
  return retirados;
end;
$$;
