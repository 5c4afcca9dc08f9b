-- A manifest whose last save did not complete (status_transacao 'ERRO') while no session holds it
-- any more: the links of its documents are realigned with its items in transit (a document on an
-- item in transit points at that item; one pointing at the manifest from an item moved off, or
-- from no item, is freed), and the manifest is marked complete. A manifest some session is still
-- saving is left alone.
create function dbo.stored_verifica_integridade_transacao_romaneio(grp integer, rol integer)
returns void
language plpgsql as $$
declare
  atual dbo.romaneio;
  chave bigint := hashtextextended('korvelta.semaforo:' || format('Romaneio %s-%s', grp, rol), 0);
begin
  select * into atual from dbo.romaneio r
   where r.cod_grp_emp_origem = grp and r.numero_seq = rol and r.tp_rol <> 'O';
  if not found or atual.status_transacao is distinct from 'ERRO' then
    return;
  end if;
  if not pg_try_advisory_lock(chave) then
    return;
  end if;
  perform 1 from dbo.romaneio r where r.cod_grp_emp_origem = grp and r.numero_seq = rol for update;
  if atual.status = 'L' then
    update dbo.nota_despacho n
       set ext_sig_empresa_romaneio_distr = null, ext_cod_romaneio_distr = null, ext_cod_romaneio_distr_item = null,
           status = case when n.status = 'R' then 'L' else n.status end
     where n.ext_sig_empresa_romaneio_distr = grp and n.ext_cod_romaneio_distr = rol
       and not exists (select 1 from dbo.romaneioitem i
                        where i.cod_grp_emp_origem = grp and i.numero_seq = rol
                          and i.num_item = n.ext_cod_romaneio_distr_item and i.remanejar = 'N' and i.tipo_doc = 'E'
                          and i.cod_grupoempresa_doc = n.cod_grupoempresa and i.num_doc = n.numero_nd::text);
    update dbo.nota_despacho n
       set ext_sig_empresa_romaneio_distr = grp, ext_cod_romaneio_distr = rol, ext_cod_romaneio_distr_item = i.num_item,
           status = case when n.status in ('L', 'A') then 'R' else n.status end
      from dbo.romaneioitem i
     where i.cod_grp_emp_origem = grp and i.numero_seq = rol and i.remanejar = 'N' and i.tipo_doc = 'E'
       and i.codigo_ocorr is null and i.num_doc ~ '^\d{1,9}$'
       and n.cod_grupoempresa = i.cod_grupoempresa_doc and n.numero_nd = i.num_doc::integer
       and (n.ext_sig_empresa_romaneio_distr, n.ext_cod_romaneio_distr, n.ext_cod_romaneio_distr_item)
           is distinct from (grp, rol, i.num_item)
       and (n.ext_cod_romaneio_distr is null
            or not dbo.romaneio_item_em_transito(n.ext_sig_empresa_romaneio_distr, n.ext_cod_romaneio_distr,
                                                 n.ext_cod_romaneio_distr_item));
    -- Pick-ups and AWBs through the link of the item save: freed from items moved off, put on
    -- the items in transit.
    perform dbo.romaneio_liga_documento(i.tipo_doc, i.cod_grupoempresa_doc, i.sigla_origem, i.num_doc, grp, rol,
                                        case when i.remanejar = 'N' then i.num_item end)
       from dbo.romaneioitem i
      where i.cod_grp_emp_origem = grp and i.numero_seq = rol and i.tipo_doc in ('C', 'A', 'R')
        and (i.remanejar = 'S' or i.codigo_ocorr is null)
      order by i.remanejar desc, i.num_item;
  end if;
  update dbo.romaneio r set status_transacao = 'OK' where r.cod_grp_emp_origem = grp and r.numero_seq = rol;
  perform pg_advisory_unlock(chave);
end;
$$;
