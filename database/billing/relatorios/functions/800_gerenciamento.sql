-- The invoicing production spreadsheet: one row per invoice, its columns named as the clerk
-- reads them (the names the order list offers).
create view dbo.view_relatorio_fatura_2 as
  select f.cod_grupoempresa as "Grupo", f.numero_fat as "Fatura", f.cod_cnpj_cpf as "CNPJ/CPF", c.nome as "Cliente",
         f.data_emissao as "Emissão", f.data_vencimento as "Vencimento", f.data_acao_cancelar as "Cancelamento",
         f.data_acao_baixa as "Baixa",
         (case f.status_pcbi when 'P' then 'PENDENTE' when 'T' then 'PROTESTO' when 'I' then 'INADIMPLENTE'
                             when 'B' then 'BAIXADA' when 'C' then 'CANCELADA' end)::varchar as "Status",
         f.tot_bruto as "Bruto", f.desconto as "Desconto", f.tot_liquido as "Líquido"
    from dbo.fatura f
    join dbo.cliente c on c.codigo_cnpj_cpf = f.cod_cnpj_cpf;

-- The rows of the spreadsheet: the invoices of the number range when one is given, else of the
-- period by issue ("E"), due ("V") or cancellation ("C") date (whole days); of the status words
-- listed; of the tax-id roots listed (any when none); sorted by the columns listed, each a column
-- of view_relatorio_fatura_2 (another name is refused), then by invoice.
create function dbo.stored_rel_gerenciamentoproducaofat(tipodata varchar, dtinicio date, dtfinal date, ft_inicial varchar,
                                                        ft_final varchar, pcbi varchar[], odernador varchar[], cnpj_cpf varchar[])
returns table ("Grupo" integer, "Fatura" integer, "CNPJ/CPF" varchar, "Cliente" varchar, "Emissão" timestamp,
               "Vencimento" timestamp, "Cancelamento" timestamp, "Baixa" timestamp, "Status" varchar, "Bruto" numeric,
               "Desconto" numeric, "Líquido" numeric)
language plpgsql stable as $$
declare
  colunas text[];
  coluna varchar;
  ordem text := '';
  inicial integer := nullif(regexp_replace(coalesce(ft_inicial, ''), '[^0-9]', '', 'g'), '')::integer;
  final integer := nullif(regexp_replace(coalesce(ft_final, ''), '[^0-9]', '', 'g'), '')::integer;
begin
  select array_agg(a.attname::text) into colunas
    from pg_catalog.pg_attribute a
   where a.attrelid = 'dbo.view_relatorio_fatura_2'::regclass and a.attnum > 0 and not a.attisdropped;
  foreach coluna in array coalesce(odernador, '{}') loop
    if not (coluna = any(colunas)) then
      raise exception 'Coluna desconhecida para ordenar: %', coluna using errcode = '22023';
    end if;
    ordem := ordem || format('%I, ', coluna);
  end loop;
  return query execute format(
    'select * from dbo.view_relatorio_fatura_2 v
      where v."Status" = any($1)
        and (cardinality($2) = 0 or left(v."CNPJ/CPF", 8) = any($2))
        and (case when $3 is not null or $4 is not null
                  then v."Fatura" between coalesce($3, 0) and coalesce($4, 2147483647)
                  else (case $5 when ''V'' then v."Vencimento" when ''C'' then v."Cancelamento" else v."Emissão" end)
                       >= $6 and
                       (case $5 when ''V'' then v."Vencimento" when ''C'' then v."Cancelamento" else v."Emissão" end)
                       < $7 + 1 end)
      order by %s"Fatura", "Grupo"', ordem)
    using coalesce(pcbi, '{}'), coalesce(cnpj_cpf, '{}'), inicial, final, upper(left(coalesce(tipodata, 'E'), 1)), dtinicio, dtfinal;
end;
$$;
