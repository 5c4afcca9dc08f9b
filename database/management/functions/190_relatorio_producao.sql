-- The user and company group of a management report's web session, once the session is valid
-- and the user holds the right "Análise de Resultado" > `direito`.
create function dbo.sessao_relatorio_gerencial(session varchar, direito varchar, out quem varchar, out empresa integer)
language plpgsql stable security definer set search_path = pg_catalog, pg_temp as $$
begin
  select s.username, s.cod_grupoempresa into quem, empresa
    from dbo.internet_session s where s.session_id = dbo.hash_sessao_web(session);
  if quem is null then
    raise exception 'Sessão inválida ou expirada.' using errcode = '42501';
  end if;
  if dbo.getacessonivelmenu(empresa, quem, 'Análise de Resultado', direito, '', '') <> 'S' then
    raise exception 'Acesso Negado!' using errcode = '42501';
  end if;
end $$;

-- The period of a management report typed "dd/mm/yyyy hh:mi": from the start of its first day to
-- the end of its last (the times typed are not used).
create function dbo.periodo_relatorio_gerencial(dt_inicial varchar, dt_final varchar, out inicio timestamp,
                                                out fim timestamp)
language sql stable as $$
  select date_trunc('day', to_timestamp(btrim($1), 'DD/MM/YYYY HH24:MI')::timestamp),
         date_trunc('day', to_timestamp(btrim($2), 'DD/MM/YYYY HH24:MI')::timestamp) + interval '1 day'
$$;

-- Refuses a column list ("[name], [name]") naming anything but the result columns of `funcao`.
create function dbo.exige_campos_relatorio(campos varchar, funcao regproc)
returns void
language plpgsql stable security definer set search_path = pg_catalog, pg_temp as $$
declare
  campo text;
begin
  foreach campo in array coalesce(regexp_split_to_array(nullif(btrim(coalesce(campos, '')), ''), '\s*,\s*'), '{}') loop
    if not exists (select 1 from pg_catalog.pg_proc p
                    cross join lateral unnest(p.proargnames, p.proargmodes) as a(nome, modo)
                    where p.oid = funcao and a.modo = 't' and '[' || a.nome || ']' = campo) then
      raise exception 'Campo não reconhecido no relatório: %', campo using errcode = '22023';
    end if;
  end loop;
end $$;

-- Whether a value meets one condition of a user's RP extraction filter: a sign (">", "<", ">=",
-- "<=", "=" or "<>") and a number (comma or point); an empty sign and value set no condition.
-- The writer of the filters keeps their texts as typed, so a text this cannot read is refused.
create function dbo.atende_extracao_rp(valor numeric, sinal varchar, limite varchar)
returns boolean
language plpgsql immutable set search_path = pg_catalog, pg_temp as $$
declare
  s varchar := btrim(coalesce(sinal, ''));
  l varchar := replace(btrim(coalesce(limite, '')), ',', '.');
begin
  if s = '' and l = '' then
    return true;
  end if;
  if s not in ('>', '<', '>=', '<=', '=', '<>') or l !~ '^-?\d{1,9}(\.\d{1,4})?$' then
    raise exception 'Filtro de extração do RP inválido: "%" "%".', sinal, limite using errcode = '22023';
  end if;
  return case s when '>' then valor > l::numeric when '<' then valor < l::numeric when '>=' then valor >= l::numeric
                when '<=' then valor <= l::numeric when '=' then valor = l::numeric else valor <> l::numeric end;
end $$;

-- The production report (RP) of the management report wizard, run by the report service for a
-- web session: one row per dispatch note of the session's company group issued in the period (cancelled notes left out) whose
-- payer belongs to the chosen client group, filtered by origin and destination airport and by
-- the payer's tax-number root. The user and company group come from the session: the user needs
-- the right "Análise de Resultado" > "RP", and one whose RP level is not 4 must name a group,
-- and one of his own. The columns of a group (dbo.rp_colunas) the user's level has not enabled
-- come out empty, and a user with extraction filters (dbo.rp_usuario_extracao) gets only the
-- notes that meet one of them: a loss when it asks for losses, and the result and its
-- percentage against its limits. `campos` lists the chosen columns as "[name]" and may
-- name only columns of this function; values arrive as text and are parsed here.
create function dbo.stored_rel_producao(session varchar, campos varchar, dt_inicial varchar, dt_final varchar,
                                        sig_origem varchar, sig_destino varchar, terceiro varchar,
                                        sigla_grupocliente varchar)
returns table (numero_nd bigint, data_emissao timestamp, origem varchar, destino varchar, pagador varchar,
               nome_pagador varchar, peso_taxado numeric, receita numeric, custo_coleta numeric,
               custo_entrega numeric, custo_awb numeric, imposto_estrutura numeric, resultado numeric,
               perc_resultado numeric, classe varchar)
-- Each note is analysed by the same few subqueries: compiling them (jit) costs seconds, more than
-- reading the month.
language plpgsql stable security definer set search_path = pg_catalog, pg_temp set jit = off as $$
declare
  quem    varchar;
  empresa integer;
  meu_nivel integer;
  grupo   varchar := nullif(btrim(coalesce(sigla_grupocliente, '')), '');
  inicio  timestamp;
  fim     timestamp;
  ve      text[];
  filtra  boolean;
begin
  select a.quem, a.empresa into quem, empresa from dbo.sessao_relatorio_gerencial(session, 'RP') a;
  perform dbo.exige_campos_relatorio(campos, 'dbo.stored_rel_producao'::regproc);
  select u.nivel_rp into meu_nivel from dbo.usuario_relatorio_gerencial u
   where u.cod_grupoempresa = empresa and upper(u.usuario) = upper(quem);
  if coalesce(meu_nivel, 0) <> 4 then
    if grupo is null then
      raise exception 'Por favor informe o grupo cliente' using errcode = '42501';
    end if;
    if not exists (select 1 from dbo.grupocliente_usuario_rp g
                    where g.cod_grupoempresa = empresa and upper(g.usuario) = upper(quem)
                      and g.sigla_grupocliente = grupo) then
      raise exception 'O grupo cliente % não está liberado para o usuário %.', grupo, quem using errcode = '42501';
    end if;
  end if;
  select coalesce(array_agg(c.coluna), '{}') into ve
    from dbo.rp_colunas c where c.nivel = coalesce(meu_nivel, 0) and c.enabled = 'S';
  -- A filter that cannot be read is refused here, before any note is read.
  perform dbo.atende_extracao_rp(0, x.res_liq_awb2_porcent_sinal, x.res_liq_awb2_porcent_valor),
          dbo.atende_extracao_rp(0, x.res_liq_awb2_sinal, x.res_liq_awb2_valor)
     from dbo.rp_usuario_extracao x where x.cod_grupoempresa = empresa and upper(x.usuario) = upper(quem);
  filtra := found;
  select p.inicio, p.fim into inicio, fim from dbo.periodo_relatorio_gerencial(dt_inicial, dt_final) p;
  return query
    select r.numero_nd::bigint, r.data_emissao, r.origem, r.destino,
           case when 'CLIENTE' = any(ve) then r.pagador end,
           case when 'CLIENTE' = any(ve) then r.nome_pagador end,
           r.peso_taxado,
           case when 'RECEITA' = any(ve) then r.receita end,
           case when 'CUSTO' = any(ve) then r.custo_coleta end,
           case when 'CUSTO' = any(ve) then r.custo_entrega end,
           case when 'AWB' = any(ve) then r.custo_awb end,
           case when 'CUSTO' = any(ve) then r.imposto_estrutura end,
           case when 'RESULTADO' = any(ve) then r.resultado end,
           case when 'RESULTADO' = any(ve) then r.perc_resultado end,
           case when 'RESULTADO' = any(ve) then r.classe end
      from dbo.notas_analisadas_periodo(empresa, inicio, fim, sig_origem, sig_destino, terceiro, grupo) r
     where not filtra or exists (
             select 1 from dbo.rp_usuario_extracao x
              where x.cod_grupoempresa = empresa and upper(x.usuario) = upper(quem)
                and (upper(btrim(coalesce(x.prejuizo, ''))) <> 'S' or r.resultado < 0)
                and dbo.atende_extracao_rp(r.perc_resultado, x.res_liq_awb2_porcent_sinal, x.res_liq_awb2_porcent_valor)
                and dbo.atende_extracao_rp(r.resultado, x.res_liq_awb2_sinal, x.res_liq_awb2_valor))
     order by r.data_emissao, r.numero_nd;
end $$;

-- The columns a management report offers, as its function declares them (in order).
create function dbo.colunas_relatorio_gerencial(rel integer)
returns table (coluna varchar)
language sql stable security definer set search_path = pg_catalog, pg_temp as $$
  select a.nome::varchar
    from dbo.cad_relatorio r
    join pg_catalog.pg_proc p on p.oid = to_regproc(r.rel_stored)
    cross join lateral unnest(p.proargnames, p.proargmodes) with ordinality as a(nome, modo, ordem)
   where r.rel_codigo = rel and a.modo = 't'
   order by a.ordem
$$;
