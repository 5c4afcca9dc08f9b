-- Group performance, run by the web application's "perforgrupo" for a web session: the invoices
-- of the session's company group issued in the period (cancelled invoices left out), whose net
-- value lies within the range, only paid ones ("B") when `spagas` is "S", of one billing group
-- when `grupofat` names one (its code, blanks allowed). One row per billing group (`secao` 1),
-- per group and client (2) and per group and month (3); invoices of clients without a group
-- count under "SEM GRUPO" when no group is asked for. The session's user needs the menu right of
-- the report. Values arrive as text and are parsed here.
create function dbo.stored_performance_grupo(session varchar, dtini varchar, dtfim varchar, grupofat varchar,
                                             spagas varchar, vlini varchar, vlfim varchar)
returns table (secao integer, grupo varchar, descricao varchar, vl_liquido numeric, qtde integer, vl_bruto numeric)
language plpgsql stable security definer set search_path = pg_catalog, pg_temp as $$
declare
  empresa integer;
  quem    varchar;
  inicio  timestamp;
  fim     timestamp;
  codigo  integer;
  minimo  numeric;
  maximo  numeric;
begin
  select s.cod_grupoempresa, s.username into empresa, quem
    from dbo.internet_session s where s.session_id = dbo.hash_sessao_web(session);
  if empresa is null then
    raise exception 'Sessão inválida ou expirada.' using errcode = '42501';
  end if;
  if dbo.getacessonivelmenu(empresa, quem, 'OPERACIONAL', 'Relatório', 'Performance', 'Performace por Grupo') <> 'S' then
    raise exception 'Acesso Negado!' using errcode = '42501';
  end if;
  if btrim(coalesce(dtini, '')) !~ '^\d{2}/\d{2}/\d{4}$' or btrim(coalesce(dtfim, '')) !~ '^\d{2}/\d{2}/\d{4}$' then
    raise exception 'Período inválido: % a %.', dtini, dtfim using errcode = '22007';
  end if;
  if btrim(coalesce(vlini, '')) !~ '^-?\d{1,15}$' or btrim(coalesce(vlfim, '')) !~ '^-?\d{1,15}$' then
    raise exception 'Faixa de valores inválida: % a %.', vlini, vlfim using errcode = '22023';
  end if;
  if btrim(coalesce(grupofat, '')) !~ '^(\d{1,9})?$' then
    raise exception 'Grupo de faturamento inválido: %.', grupofat using errcode = '22023';
  end if;
  inicio := to_date(btrim(dtini), 'DD/MM/YYYY')::timestamp;
  fim := to_date(btrim(dtfim), 'DD/MM/YYYY')::timestamp + interval '1 day';
  minimo := btrim(vlini)::numeric;
  maximo := btrim(vlfim)::numeric;
  codigo := nullif(btrim(coalesce(grupofat, '')), '')::integer;
  return query
    with faturas as (
      select coalesce(g.cod_grupo_faturamento::varchar || ' - ' || g.ds_grupofaturamento, 'SEM GRUPO')::varchar grupo,
             c.nome::varchar cliente, to_char(f.data_emissao, 'YYYY/MM')::varchar mes, f.tot_liquido, f.tot_bruto
        from dbo.fatura f
        join dbo.cliente c on c.codigo_cnpj_cpf = f.cod_cnpj_cpf
        left join dbo.grupofaturamento g on g.cod_grupo_faturamento = c.cod_grupo_faturamento
       where f.cod_grupoempresa = empresa
         and f.data_emissao >= inicio and f.data_emissao < fim
         and f.status_pcbi <> 'C'
         and f.tot_liquido between minimo and maximo
         and (upper(btrim(coalesce(spagas, ''))) <> 'S' or f.status_pcbi = 'B')
         and (codigo is null or c.cod_grupo_faturamento = codigo)
    )
    select 1, x.grupo, x.grupo, sum(x.tot_liquido), count(*)::integer, sum(x.tot_bruto) from faturas x group by x.grupo
    union all
    select 2, x.grupo, x.cliente, sum(x.tot_liquido), count(*)::integer, sum(x.tot_bruto)
      from faturas x group by x.grupo, x.cliente
    union all
    select 3, x.grupo, x.mes, sum(x.tot_liquido), count(*)::integer, sum(x.tot_bruto) from faturas x group by x.grupo, x.mes
    order by 1, 2, 3;
end
$$;
