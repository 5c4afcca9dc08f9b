-- The pending receivables report (CRB > Relatório de Pendências) and its status summary sheet.
-- Statuses and client tax-id roots come as lists; the company entry is the text of the user's
-- entry under the report's menu item: "TODAS (Empresa)" is every group, any other entry the
-- group it names (its code in parentheses at the end, its name or its abbreviation).

create function dbo.grupos_pendencia_crb(empresa varchar) returns integer[]
language sql stable as $$
  select coalesce(array_agg(g.codigo order by g.codigo), '{}')
    from dbo.grupoempresa g
   where upper(btrim($1)) = 'TODAS (EMPRESA)'
      or g.codigo::text = substring(btrim($1) from '\((\d+)\)$')
      or upper(btrim(g.nome)) = upper(btrim($1))
      or upper(btrim(g.sigla)) = upper(btrim($1))
$$;

-- The invoices whose period date (`tipo_data`: "E" issue, "V" due, "C" cancelled, "B" written
-- off) falls from `dt_inicio` to `dt_final`, both days whole, in one of the statuses, of the
-- clients whose tax id starts with one of the roots (none: every client).
create function dbo.relatorio_pendencia_crb(tipo_data varchar, status varchar[], dt_inicio date, dt_final date,
                                            raizes varchar[], empresa varchar)
returns table (cod_grupoempresa integer, grupo_nome varchar, numero_fat integer, letra varchar, cod_cnpj_cpf varchar,
               cliente_nome varchar, sig_banco varchar, banco_descricao varchar, data_emissao timestamp,
               data_vencimento timestamp, data_acao_cancelar timestamp, data_acao_baixa timestamp, status_pcbi varchar,
               tot_bruto numeric(19,4), desconto numeric(19,4), tot_liquido numeric(19,4), credito_fin numeric(19,4),
               tot_liquido_fin numeric(19,4), observacao varchar, ocorrencia varchar)
language plpgsql stable as $$
declare
  grupos constant integer[] := dbo.grupos_pendencia_crb(empresa);
  inicio constant timestamp := dt_inicio::timestamp;
  fim constant timestamp := dt_final::timestamp + interval '1 day';
  clientes constant varchar[] := coalesce(raizes, '{}');
begin
  if tipo_data is null or upper(tipo_data) not in ('E', 'V', 'C', 'B') or dt_inicio is null or dt_final is null then
    raise exception 'Informe o período (E, V, C ou B) e as datas inicial e final do relatório.';
  end if;
  return query
  select f.cod_grupoempresa, g.nome::varchar, f.numero_fat, f.letra::varchar, f.cod_cnpj_cpf::varchar, c.nome::varchar,
         f.sig_banco::varchar, b.descricao::varchar, f.data_emissao, f.data_vencimento, f.data_acao_cancelar,
         f.data_acao_baixa, f.status_pcbi::varchar, f.tot_bruto, f.desconto, f.tot_liquido, f.credito_fin,
         f.tot_liquido_fin, f.observacao::varchar, f.ocorrencia::varchar
    from dbo.fatura f
    join dbo.grupoempresa g on g.codigo = f.cod_grupoempresa
    join dbo.cliente c on c.codigo_cnpj_cpf = f.cod_cnpj_cpf
    left join dbo.banco b on b.sigla = f.sig_banco
   where f.cod_grupoempresa = any (grupos)
     and f.status_pcbi = any (status)
     and (cardinality(clientes) = 0 or left(f.cod_cnpj_cpf, 8) = any (select left(r, 8) from unnest(clientes) r))
     and case upper(tipo_data)
           when 'E' then f.data_emissao >= inicio and f.data_emissao < fim
           when 'V' then f.data_vencimento >= inicio and f.data_vencimento < fim
           when 'C' then f.data_acao_cancelar >= inicio and f.data_acao_cancelar < fim
           else f.data_acao_baixa >= inicio and f.data_acao_baixa < fim
         end
   order by f.cod_grupoempresa, c.nome, f.numero_fat;
end $$;

-- STORED_REL_PENDENCIA_CRB_RESUMO: the summary sheet of the same selection: one row per status
-- asked (count, net, credit and open amounts), a total row, then the `qt_ranking` clients of the
-- largest net amount (by tax-id root, each with the name of its first client).
create function dbo.stored_rel_pendencia_crb_resumo(tipo_data varchar, status varchar[], dt_inicio date, dt_final date,
                                                    raizes varchar[], empresa varchar, qt_ranking integer)
returns table (quadro varchar, descricao varchar, quantidade bigint, tot_liquido numeric(19,4),
               credito_fin numeric(19,4), em_aberto numeric(19,4))
language plpgsql stable as $$
begin
  return query
  with faturas as (
    select * from dbo.relatorio_pendencia_crb(tipo_data, status, dt_inicio, dt_final, raizes, empresa)
  ), por_status as (
    select s.letra, s.ordem, s.nome from (values ('P', 1, 'Pendentes'), ('T', 2, 'Protesto'), ('I', 3, 'Inadimplente'),
                                                 ('B', 4, 'Baixados'), ('C', 5, 'Cancelados')) s (letra, ordem, nome)
     where s.letra = any (status)
  ), linhas as (
    select 1 as bloco, s.ordem as ordem, 'Status'::varchar as quadro, s.nome::varchar as descricao, count(f.numero_fat) as quantidade,
           coalesce(sum(f.tot_liquido), 0)::numeric(19,4) as tot_liquido, coalesce(sum(f.credito_fin), 0)::numeric(19,4) as credito,
           coalesce(sum(f.tot_liquido - f.credito_fin), 0)::numeric(19,4) as aberto
      from por_status s left join faturas f on f.status_pcbi = s.letra
     group by s.ordem, s.nome
    union all
    select 2, 0, 'Total', 'Total', count(*), coalesce(sum(f.tot_liquido), 0), coalesce(sum(f.credito_fin), 0),
           coalesce(sum(f.tot_liquido - f.credito_fin), 0)
      from faturas f
    union all
    select 3, r.posicao, 'Maiores clientes', r.descricao, r.quantidade, r.tot_liquido, r.credito, r.aberto
      from (select row_number() over (order by sum(f.tot_liquido) desc, left(f.cod_cnpj_cpf, 8))::integer as posicao,
                   (left(f.cod_cnpj_cpf, 8) || ' - ' || min(f.cliente_nome))::varchar as descricao, count(*) as quantidade,
                   sum(f.tot_liquido)::numeric(19,4) as tot_liquido, sum(f.credito_fin)::numeric(19,4) as credito,
                   sum(f.tot_liquido - f.credito_fin)::numeric(19,4) as aberto
              from faturas f group by left(f.cod_cnpj_cpf, 8)) r
     where r.posicao <= greatest(coalesce(qt_ranking, 20), 0)
  )
  select l.quadro, l.descricao, l.quantidade, l.tot_liquido, l.credito, l.aberto from linhas l order by l.bloco, l.ordem;
end $$;
