-- The operational RPO report of the management report wizard, run by the report service for a
-- web session: one row per dispatch note of the session's company group issued in the period
-- (cancelled notes left out), with its result analysis (dbo.notas_analisadas_periodo), filtered by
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
    select r.numero_nd::bigint, r.data_emissao,
           case when 'AWB' = any(ve) then r.awb end,
           case when 'AWB' = any(ve) then r.cia_awb end,
           case when 'CLIENTE' = any(ve) then r.pagador end,
           case when 'CLIENTE' = any(ve) then r.nome_pagador end,
           case when 'TRECHO' = any(ve) then r.origem end,
           case when 'TRECHO' = any(ve) then r.destino end,
           case when 'RECEITA' = any(ve) then r.peso_taxado end,
           case when 'RECEITA' = any(ve) then r.receita end,
           case when 'CUSTO' = any(ve) then r.custo_coleta end,
           case when 'CUSTO' = any(ve) then r.custo_entrega end,
           case when 'CUSTO' = any(ve) then r.custo_awb end,
           case when 'CUSTO' = any(ve) then r.imposto_estrutura end,
           case when 'RESULTADO' = any(ve) then r.resultado end,
           case when 'RESULTADO' = any(ve) then r.perc_resultado end,
           case when 'RESULTADO' = any(ve) then r.classe end
      from dbo.notas_analisadas_periodo(empresa, inicio, fim, sig_origem, sig_destino, terceiro, grupo) r
     where (vigia is null or exists (select 1 from dbo.cliente_usuario_responsavel_monitoramento v
                                      where v.codigo_cnpj_cpf = r.pagador and upper(v.usua_responsavel) = vigia))
       and (not trechos or exists (select 1 from dbo.usuario_rpo_trecho t
                                    where t.cod_grupoempresa = empresa and upper(t.usuario) = upper(quem)
                                      and t.trecho_origem = r.origem and t.trecho_destino = r.destino))
     order by r.data_emissao, r.numero_nd;
end $$;
