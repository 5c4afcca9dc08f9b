-- Batch invoice printing.

-- The invoices of the group's number range whose gross or net total is zero (cancelled ones left
-- out), ascending.
create function dbo.faturas_valor_zerado(cod_grupoempresa integer, fatinicial integer, fatfinal integer)
returns setof integer
language sql stable as $$
  select f.numero_fat from dbo.fatura f
   where f.cod_grupoempresa = $1 and f.numero_fat between $2 and $3 and f.status_pcbi <> 'C'
     and (f.tot_bruto = 0 or f.tot_liquido = 0)
   order by f.numero_fat
$$;

-- The zero-value search of the batch print, as the text its list shows: the numbers, joined by
-- ", "; empty when none.
create function dbo.stored_pesq_faturazerada(cod_grupoempresa integer, fatinicial integer, fatfinal integer,
                                             out retorno varchar(8000))
language sql stable as $$
  select coalesce(left(string_agg(z::text, ', ' order by z), 8000), '')::varchar(8000)
    from dbo.faturas_valor_zerado($1, $2, $3) z
$$;

-- Whether the batch print prints the invoice: it exists, is live, released and not zero.
create function dbo.fatura_imprime_lote(cod_grupoempresa integer, numero_fat integer)
returns boolean
language sql stable as $$
  select exists (select 1 from dbo.fatura f
                  where f.cod_grupoempresa = $1 and f.numero_fat = $2 and f.status_pcbi <> 'C' and f.liberada = 'S'
                    and f.tot_bruto <> 0 and f.tot_liquido <> 0)
$$;

-- The duplicity check of the invoices of the group's range against the other live invoices of
-- each one's payer: its live NDs that are on another of them, and the goods invoices (numbers
-- beginning with a digit) of its NDs that are on an ND of another of them. The findings go under
-- the run `id_execucao` of the clerk `usuario`. `tipo` "L" is the batch print's check (the only kind there is). The
-- outputs tell whether ND ("SIM"/"NÃO") and goods-invoice duplicates were found.
create function dbo.stored_pesquisa_duplicidade_fatura(numero_fat_ini integer, numero_fat_fim integer, tipo varchar(1),
                                                       cod_grupoempresa integer, id_execucao bigint, usuario varchar,
                                                       out retorna_d varchar(3), out retorna_g varchar(3))
language plpgsql as $$
declare
  usuario_execucao varchar(10) := left(stored_pesquisa_duplicidade_fatura.usuario, 10);
begin
  insert into dbo.duplicidade_faturamento (id_execucao, usuario, tipo, cod_grupoempresa_fat, numero_fat, cod_cnpj_cpf,
                                           cod_grupoempresa, num_nd, numero_notafiscal, cod_grupoempresa_fat_outra,
                                           numero_fat_outra, num_nd_outra)
  with checadas as (
    select f.cod_grupoempresa, f.numero_fat, f.cod_cnpj_cpf
      from dbo.fatura f
     where f.cod_grupoempresa = stored_pesquisa_duplicidade_fatura.cod_grupoempresa
       and f.numero_fat between numero_fat_ini and numero_fat_fim and f.status_pcbi <> 'C'
  ), itens as (
    select c.cod_grupoempresa as grupo_fat, c.numero_fat, c.cod_cnpj_cpf, i.cod_grupoempresa, i.num_nd
      from checadas c
      join dbo.faturaitem i on i.cod_grupoempresa_fat = c.cod_grupoempresa and i.num_fat = c.numero_fat
                           and coalesce(i.status, '') <> 'C'
      join dbo.nota_despacho nd on nd.cod_grupoempresa = i.cod_grupoempresa and nd.numero_nd = i.num_nd
                               and coalesce(nd.status, '') <> 'C'
  )
  -- From each checked ND to the other live items billing it, and through each of its goods
  -- invoices to the live NDs carrying the same number and their live items: each found by its
  -- index, whatever the number of the payer's invoices.
  select id_execucao, usuario_execucao, 'ND', a.grupo_fat, a.numero_fat, a.cod_cnpj_cpf, a.cod_grupoempresa, a.num_nd,
         null, o.cod_grupoempresa, o.numero_fat, oi.num_nd
    from itens a
    join dbo.faturaitem oi on oi.cod_grupoempresa = a.cod_grupoempresa and oi.num_nd = a.num_nd
                          and coalesce(oi.status, '') <> 'C'
    join dbo.fatura o on o.cod_grupoempresa = oi.cod_grupoempresa_fat and o.numero_fat = oi.num_fat
                     and o.cod_cnpj_cpf = a.cod_cnpj_cpf and o.status_pcbi <> 'C'
   where (o.cod_grupoempresa, o.numero_fat) <> (a.grupo_fat, a.numero_fat)
  union all
  select distinct id_execucao, usuario_execucao, 'NF', a.grupo_fat, a.numero_fat, a.cod_cnpj_cpf, a.cod_grupoempresa,
         a.num_nd, na.numero_notafiscal, o.cod_grupoempresa, o.numero_fat, oi.num_nd
    from itens a
    join dbo.nota_despacho_notafiscal na on na.cod_grupoempresa = a.cod_grupoempresa and na.numero_nd = a.num_nd
                                        and na.numero_notafiscal ~ '^[0-9]'
    join dbo.nota_despacho_notafiscal no on no.numero_notafiscal = na.numero_notafiscal
    join dbo.nota_despacho ond on ond.cod_grupoempresa = no.cod_grupoempresa and ond.numero_nd = no.numero_nd
                              and coalesce(ond.status, '') <> 'C'
    join dbo.faturaitem oi on oi.cod_grupoempresa = no.cod_grupoempresa and oi.num_nd = no.numero_nd
                          and coalesce(oi.status, '') <> 'C'
    join dbo.fatura o on o.cod_grupoempresa = oi.cod_grupoempresa_fat and o.numero_fat = oi.num_fat
                     and o.cod_cnpj_cpf = a.cod_cnpj_cpf and o.status_pcbi <> 'C'
   where (o.cod_grupoempresa, o.numero_fat) <> (a.grupo_fat, a.numero_fat);
  retorna_d := case when exists (select 1 from dbo.duplicidade_faturamento d
                                  where d.id_execucao = stored_pesquisa_duplicidade_fatura.id_execucao and d.tipo = 'ND')
                    then 'SIM' else 'NÃO' end;
  retorna_g := case when exists (select 1 from dbo.duplicidade_faturamento d
                                  where d.id_execucao = stored_pesquisa_duplicidade_fatura.id_execucao and d.tipo = 'NF')
                    then 'SIM' else 'NÃO' end;
end;
$$;

-- Readies the batch print of the group's range under the run `id_execucao`: the duplicity check
-- of the range, then the invoices it prints (dbo.fatura_imprime_lote, decided before their totals
-- are recomputed), each readied as its single print readies it (dbo.stored_fatura_consiste_impressao).
-- Answers those invoices in number order with what their print needs: payer, pre-invoice mark and
-- the service invoice of the fiscal line.
create function dbo.prepara_impressao_lote(cod_grupoempresa integer, fatinicial integer, fatfinal integer,
                                           id_execucao bigint, usuario varchar)
returns table (numero_fat integer, cod_cnpj_cpf varchar, pre_fatura varchar, num_nf integer, aliquota_iss numeric,
               valor_iss numeric, valor_inss numeric)
language plpgsql as $$
declare
  grupo integer := prepara_impressao_lote.cod_grupoempresa;
  imprime integer[];
begin
  perform dbo.stored_pesquisa_duplicidade_fatura(fatinicial, fatfinal, 'L', grupo, id_execucao, usuario);
  select coalesce(array_agg(f.numero_fat order by f.numero_fat), '{}') into imprime
    from dbo.fatura f
   where f.cod_grupoempresa = grupo and f.numero_fat between fatinicial and fatfinal
     and dbo.fatura_imprime_lote(f.cod_grupoempresa, f.numero_fat);
  perform dbo.stored_fatura_consiste_impressao(grupo, n) from unnest(imprime) n;
  return query
    select f.numero_fat, f.cod_cnpj_cpf, f.pre_fatura, l.num_nf, l.aliquota_iss, l.valor_iss, l.valor_inss
      from unnest(imprime) with ordinality u(numero, ordem)
      join dbo.fatura f on f.cod_grupoempresa = grupo and f.numero_fat = u.numero
      left join lateral dbo.nota_fiscal_da_linha_fiscal(grupo, u.numero) l on true
     order by u.ordem;
end;
$$;

-- A new batch-print run: its number; the clerk's findings of earlier runs are let go.
create function dbo.inicia_duplicidade_faturamento(usuario varchar)
returns bigint
language sql as $$
  delete from dbo.duplicidade_faturamento d where d.usuario = left($1, 10);
  select nextval('dbo.duplicidade_faturamento_execucao');
$$;
