-- The operational RPO report of the management report wizard, run by the report service for a
-- web session: one row per dispatch note of the session's company group issued in the period
-- (cancelled notes left out), with its result analysis (dbo.analise_resultado_nd), filtered by
-- origin and destination airport, the payer's tax-number root, the client group of the payer and
-- the monitor (a user responsible for monitoring the payer). The user and company group come
-- from the session: the user needs the right "Análise de Resultado" > "RPO". A user whose RPO
-- level has no free access must name one of his own client groups and sees only his legs (when
-- he has any). The columns of a group the user's level has disabled in dbo.rpo_colunas come out
-- empty. `campos` lists the chosen columns as "[name]" and may name only columns of this
-- function; values arrive as text and are parsed here.
create function dbo.stored_rel_rpo(session varchar, campos varchar, dt_inicial varchar, dt_final varchar,
                                   sig_origem varchar, sig_destino varchar, terceiro varchar,
                                   sigla_grupocliente varchar, monitor varchar)
returns table (numero_nd bigint, data_emissao timestamp, awb varchar, cia_awb varchar, pagador varchar,
               nome_pagador varchar, origem varchar, destino varchar, peso_taxado numeric, receita numeric,
               custo_coleta numeric, custo_entrega numeric, custo_awb numeric, imposto_estrutura numeric,
               resultado numeric, perc_resultado numeric, classe varchar)
-- Each note is analysed by the same few subqueries: compiling them (jit) costs seconds, more than
-- reading the month.
language plpgsql stable security definer set search_path = pg_catalog, pg_temp set jit = off as $$
declare
  quem     varchar;
  empresa  integer;
  meu_nivel integer;
  livre    boolean;
  grupo    varchar := nullif(btrim(coalesce(sigla_grupocliente, '')), '');
  vigia    varchar := nullif(upper(btrim(coalesce(monitor, ''))), '');
  inicio   timestamp;
  fim      timestamp;
  raiz     varchar := nullif(left(btrim(coalesce(terceiro, '')), 8), '');
  trechos  boolean;
  ve       text[];
begin
  select a.quem, a.empresa into quem, empresa from dbo.sessao_relatorio_gerencial(session, 'RPO') a;
  perform dbo.exige_campos_relatorio(campos, 'dbo.stored_rel_rpo'::regproc);
  select u.nivel_rpo, coalesce(n.acesso_livre, false) into meu_nivel, livre
    from dbo.usuario_relatorio_gerencial u left join dbo.nivel_rpo n on n.id_nivel = u.nivel_rpo
   where u.cod_grupoempresa = empresa and upper(u.usuario) = upper(quem);
  livre := coalesce(livre, false);
  if not livre then
    if grupo is null then
      raise exception 'Por favor informe o grupo cliente' using errcode = '42501';
    end if;
    if not exists (select 1 from dbo.grupocliente_usuario_rpo g
                    where g.cod_grupoempresa = empresa and upper(g.usuario) = upper(quem)
                      and g.sigla_grupocliente = grupo) then
      raise exception 'O grupo cliente % não está liberado para o usuário %.', grupo, quem using errcode = '42501';
    end if;
  end if;
  trechos := not livre and exists (select 1 from dbo.usuario_rpo_trecho t
                                    where t.cod_grupoempresa = empresa and upper(t.usuario) = upper(quem));
  -- The column groups the level shows; a user without a level sees none of them.
  select coalesce(array_agg(c.coluna), '{}') into ve
    from dbo.rpo_colunas c where c.nivel = meu_nivel and c.enabled = 'S';
  select p.inicio, p.fim into inicio, fim from dbo.periodo_relatorio_gerencial(dt_inicial, dt_final) p;
  return query
    select n.numero_nd::bigint, n.data_emissao::timestamp,
           case when 'AWB' = any(ve) then n.ext_cod_awb::varchar end,
           case when 'AWB' = any(ve) then n.ext_sigtransportadora_awb::varchar end,
           case when 'CLIENTE' = any(ve) then n.ter_cod_cnpj_cpf::varchar end,
           case when 'CLIENTE' = any(ve) then n.ter_nome::varchar end,
           case when 'TRECHO' = any(ve) then n.rem_siglaaerea::varchar end,
           case when 'TRECHO' = any(ve) then n.dest_siglaaerea::varchar end,
           case when 'RECEITA' = any(ve) then coalesce(n.quant_tot_pesotaxado, 0)::numeric end,
           case when 'RECEITA' = any(ve) then coalesce(n.valor_tot_frete_nd, 0)::numeric end,
           case when 'CUSTO' = any(ve) then r.custo_coleta end,
           case when 'CUSTO' = any(ve) then r.custo_entrega end,
           case when 'CUSTO' = any(ve) then r.custo_awb end,
           case when 'CUSTO' = any(ve) then r.imposto_estrutura end,
           case when 'RESULTADO' = any(ve) then r.resultado end,
           case when 'RESULTADO' = any(ve) then r.perc_resultado end,
           case when 'RESULTADO' = any(ve) then r.classe end
      from dbo.nota_despacho n
      cross join lateral dbo.analise_resultado_nd(n.data_emissao, n.rem_siglaaerea, n.dest_siglaaerea,
                                                  coalesce(n.quant_tot_pesotaxado, 0), coalesce(n.valor_tot_frete_nd, 0),
                                                  n.ext_id_servico, n.ext_cod_awb, n.ext_sigtransportadora_awb) r
     where n.cod_grupoempresa = empresa
       and n.data_emissao >= inicio and n.data_emissao < fim
       and coalesce(n.status, '') <> 'C'
       and (coalesce(sig_origem, '') in ('', 'TODAS') or n.rem_siglaaerea = sig_origem)
       and (coalesce(sig_destino, '') in ('', 'TODAS') or n.dest_siglaaerea = sig_destino)
       and (raiz is null or n.ter_cod_cnpj_cpf like raiz || '%')
       and (grupo is null or exists (select 1 from dbo.grupocliente_cliente m
                                      where m.sig_grupocliente = grupo and m.codigo_cnpj_cpf = n.ter_cod_cnpj_cpf))
       and (vigia is null or exists (select 1 from dbo.cliente_usuario_responsavel_monitoramento v
                                      where v.codigo_cnpj_cpf = n.ter_cod_cnpj_cpf and upper(v.usua_responsavel) = vigia))
       and (not trechos or exists (select 1 from dbo.usuario_rpo_trecho t
                                    where t.cod_grupoempresa = empresa and upper(t.usuario) = upper(quem)
                                      and t.trecho_origem = n.rem_siglaaerea and t.trecho_destino = n.dest_siglaaerea))
     order by n.data_emissao, n.numero_nd;
end $$;
