-- The B.I. cube of the management report wizard, run by the report service for a web session:
-- one row per dispatch note of the session's company group issued in the period, with its AWB,
-- destination agent and invoice columns when the cube code asks for them (`cubocur` "NDE"
-- followed by "AWB" or "000", "AGE" or "000", "FAT" or "000"; the others stay empty) and its
-- distribution manifest. `campos` lists the chosen fields as "[name]", each a field of the cube's
-- catalogue row (code 0) and of a part that was asked for; the report service writes only those.
-- Filters: origin and destination airport ("TODAS" or empty for all), the parties' tax-number
-- root (first 8 characters), pre-issued notes left out with `preemissao` "N" and complement notes
-- (kind "T") with `complemento` "T". Values arrive as text and are parsed here.
create function dbo.stored_rel_sintetico_nd(session varchar, campos varchar, dt_inicial varchar, dt_final varchar,
                                            cubocur varchar, sig_origem varchar, sig_destino varchar,
                                            remetente varchar, destinatario varchar, terceiro varchar,
                                            preemissao varchar, complemento varchar)
returns table (nd_numero integer, nd_emissao timestamp, nd_origem varchar, nd_destino varchar, nd_remetente varchar,
               nd_destinatario varchar, nd_pagador varchar, nd_peso_taxado numeric, nd_valor_frete numeric,
               awb_numero varchar, awb_cia varchar, awb_peso_taxado numeric, awb_total numeric, agente_sigla varchar,
               agente_nome varchar, fatura_numero integer, fatura_emissao timestamp, fatura_liquido numeric,
               romaneio_numero integer)
language plpgsql stable security definer set search_path = pg_catalog, pg_temp as $$
declare
  empresa integer;
  inicio  timestamp;
  fim     timestamp;
  campo   text;
  cubo    varchar := upper(btrim(coalesce(cubocur, '')));
  com_awb boolean;
  com_age boolean;
  com_fat boolean;
  rem     varchar := nullif(left(btrim(coalesce(remetente, '')), 8), '');
  dest    varchar := nullif(left(btrim(coalesce(destinatario, '')), 8), '');
  pag     varchar := nullif(left(btrim(coalesce(terceiro, '')), 8), '');
begin
  select s.cod_grupoempresa into empresa
    from dbo.internet_session s where s.session_id = dbo.hash_sessao_web(session);
  if empresa is null then
    raise exception 'Sessão inválida ou expirada.' using errcode = '42501';
  end if;
  if cubo !~ '^NDE(AWB|000)(AGE|000)(FAT|000)$' then
    raise exception 'Código do cubo inválido: %.', cubocur using errcode = '22023';
  end if;
  com_awb := substr(cubo, 4, 3) = 'AWB';
  com_age := substr(cubo, 7, 3) = 'AGE';
  com_fat := substr(cubo, 10, 3) = 'FAT';
  foreach campo in array coalesce(regexp_split_to_array(nullif(btrim(coalesce(campos, '')), ''), '\s*,\s*'), '{}') loop
    if not exists (select 1 from dbo.cad_relcampos c
                    where c.rel_codigo = 0 and '[' || c.cam_nome || ']' = campo
                      and (c.cam_listbox in (1, 7) or (c.cam_listbox = 2 and com_awb)
                           or (c.cam_listbox = 3 and com_age) or (c.cam_listbox = 4 and com_fat))) then
      raise exception 'Campo não reconhecido no cubo: %', campo using errcode = '22023';
    end if;
  end loop;
  select p.inicio, p.fim into inicio, fim from dbo.periodo_relatorio_gerencial(dt_inicial, dt_final) p;
  return query
    with tmp_cubo as (
      select n.*
        from dbo.nota_despacho n
       where n.cod_grupoempresa = empresa
         and n.data_emissao >= inicio and n.data_emissao < fim
         and (coalesce(sig_origem, '') in ('', 'TODAS') or n.rem_siglaaerea = sig_origem)
         and (coalesce(sig_destino, '') in ('', 'TODAS') or n.dest_siglaaerea = sig_destino)
         and (rem is null or n.rem_cod_cnpj_cpf like rem || '%')
         and (dest is null or n.dest_cod_cnpj_cpf like dest || '%')
         and (pag is null or n.ter_cod_cnpj_cpf like pag || '%')
         and (upper(coalesce(stored_rel_sintetico_nd.preemissao, '')) <> 'N' or coalesce(n.preemissao, 'N') <> 'S')
         and (upper(coalesce(complemento, '')) <> 'T' or coalesce(n.tipo_nd_ctrc, '') <> 'T')
    )
    select n.numero_nd, n.data_emissao, n.rem_siglaaerea::varchar, n.dest_siglaaerea::varchar, n.rem_nome::varchar,
           n.dest_nome::varchar, n.ter_nome::varchar, n.quant_tot_pesotaxado, n.valor_tot_frete_nd,
           case when com_awb then a.awb end::varchar, case when com_awb then a.sig_transportadora end::varchar,
           case when com_awb then a.peso_taxado end, case when com_awb then a.total_awb end,
           case when com_age then g.sigla end::varchar, case when com_age then g.nome end::varchar,
           case when com_fat then f.numero_fat end, case when com_fat then f.data_emissao end,
           case when com_fat then f.tot_liquido end, n.ext_cod_romaneio_distr
      from tmp_cubo n
      left join dbo.awb a on com_awb and a.sig_transportadora = n.ext_sigtransportadora_awb and a.awb = n.ext_cod_awb
      left join lateral (select ag.sigla, ag.nome from dbo.agente ag
                          where com_age and ag.sigla = n.dest_siglaaerea order by ag.nome limit 1) g on true
      left join dbo.fatura f on com_fat and f.cod_grupoempresa = coalesce(n.cod_grupoempresa_fat, n.cod_grupoempresa) and f.numero_fat = n.ext_cod_fatura
     order by n.data_emissao, n.numero_nd;
end $$;
