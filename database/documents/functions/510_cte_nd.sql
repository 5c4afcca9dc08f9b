-- The CT-e of a dispatch note as its change and its information tabs see it.

-- The ICMS of a CT-e, read from its XML, the only place the value is kept: the vICMS of its tax
-- group (imp/ICMS, whichever ICMS situation). An XML not well formed or without the value: 0.
create function dbo.getctexmlicms(xml_cte text)
returns numeric(19,4)
language plpgsql immutable as $$
declare
  valores text[];
  total numeric(19,4) := 0;
  valor text;
begin
  if xml_cte is null or not xml_is_well_formed_document(xml_cte) then
    return 0;
  end if;
  valores := xpath('//*[local-name()="imp"]/*[local-name()="ICMS"]//*[local-name()="vICMS"]/text()',
                   xml_cte::xml)::text[];
  foreach valor in array coalesce(valores, '{}') loop
    if btrim(valor) ~ '^[0-9]+(\.[0-9]+)?$' then
      total := total + btrim(valor)::numeric;
    end if;
  end loop;
  return total;
end $$;

-- The ICMS total of a note's CT-e: the sum over the authorised CT-e that count as the note's
-- (status 100, not split off); 0 when it has none.
create function dbo.getcteicmstotbynd(grp integer, nd integer)
returns numeric(19,4)
language sql stable as $$
  select coalesce(sum(dbo.getctexmlicms(c.xml_cte)), 0)::numeric(19,4)
    from dbo.cte c
   where c.cod_grupoempresa = $1 and c.numero_nd = $2 and c.status = 100 and coalesce(c.tp_cte, 'N') <> 'D'
$$;

-- What the saved change of a note does to its CT-e by itself, in the save's transaction: a CT-e
-- asked of the web application and not issued yet (a pending row of dbo.cte_job) would carry the
-- note as it was, so the request is withdrawn and the CT-e history says so; ret_msg tells the
-- user to ask for it again. An authorised CT-e is not touched: cancelling it is a request to the
-- tax authority that only the web application's cancellation page makes (the change's notice
-- says so). `origem` 0: the note's change on its screen (kept for the callers' signature).
create function dbo.stored_cancelamento_cte_automatico(grp integer, nd integer, origem integer,
                                                       out ret_msg varchar(255))
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  retirados integer;
begin
  perform dbo.exige_direito('OPERACIONAL', 'Operação', 'Lançamento ND', array['Alterar']);
  ret_msg := '';
  with pendentes as (
    delete from dbo.cte_job j
     where j.cod_grupoempresa = grp and j.numero_nd = nd and j.dt_processado is null
    returning j.id)
  select count(*) into retirados from pendentes;
  if retirados = 0 then
    return;
  end if;
  insert into dbo.cte_historico (cod_grupoempresa, numero_nd, ds_situacao, cm_situacao, usuario)
  values (grp, nd, 'Emissão cancelada', 'Pedido de emissão retirado: a ND foi alterada',
          dbo.getusuariosessao());
  ret_msg := 'O pedido de emissão do CT-e desta Nota de Despacho foi cancelado com a alteração gravada. '
             'Solicite a emissão novamente.';
end $$;

-- Whether a CT-e of the note is asked of the web application and not issued yet: a change of the
-- note withdraws that request when it is saved (dbo.stored_cancelamento_cte_automatico).
create function dbo.pedido_cte_pendente_nd(grp integer, nd integer)
returns boolean
language sql stable security definer set search_path = pg_catalog, pg_temp as $$
  select exists (select 1 from dbo.cte_job j
                  where j.cod_grupoempresa = grp and j.numero_nd = nd and j.dt_processado is null)
$$;
