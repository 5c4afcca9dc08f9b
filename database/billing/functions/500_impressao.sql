-- Printing customer invoices: the checks before a print, the cost-centre billing batches an
-- invoice is printed with, the split of an invoice into one invoice per ND, and the detailed
-- freight sheet of an invoice.

-- Why an invoice may not be printed, or an empty text when it may. A printed invoice goes to the
-- customer with its bank slip, so it must exist, be live, name its bank and due date, and not be
-- blocked for duplicated NFs or NDs (released first through dbo.stored_liberar_fatura).
create function dbo.stored_consiste_impressao_fatura(grupo integer, numero integer, out ret varchar(255))
language plpgsql stable as $$
declare
  f dbo.fatura;
begin
  ret := '';
  select * into f from dbo.fatura x where x.cod_grupoempresa = grupo and x.numero_fat = numero;
  if not found then
    ret := 'Fatura não cadastrada.';
  elsif f.status_pcbi = 'C' then
    ret := 'Fatura cancelada!';
  elsif f.liberada = 'N' then
    ret := 'Fatura bloqueada por NFs ou NDs em duplicidade. Libere-a antes de imprimir.';
  elsif nullif(btrim(f.sig_banco), '') is null then
    ret := 'Fatura sem banco. Informe o banco antes de imprimir.';
  elsif f.data_vencimento is null then
    ret := 'Fatura sem data de vencimento. Informe-a antes de imprimir.';
  end if;
end;
$$;

-- Readies one invoice for its print: the invoice is locked, its automatic discounts and totals
-- are recomputed from its NDs (what the print shows is what the items hold), and a cancelled or
-- missing invoice is refused with an error.
create function dbo.stored_fatura_consiste_impressao(grupo integer, numero integer)
returns void
language plpgsql as $$
declare
  estado varchar(1);
begin
  select f.status_pcbi into estado from dbo.fatura f
   where f.cod_grupoempresa = grupo and f.numero_fat = numero
     for update;
  if not found then
    raise exception 'Fatura %-% não cadastrada.', grupo, numero;
  end if;
  if estado = 'C' then
    raise exception 'Fatura %-% cancelada.', grupo, numero;
  end if;
  perform dbo.stored_consiste_desconto_automatico_fatura(grupo, numero);
end;
$$;

-- The service invoice the print's fiscal line names: the first one tied to the invoice (by
-- number), or no row.
create function dbo.nota_fiscal_da_linha_fiscal(grupo integer, numero integer)
returns table (num_nf integer, aliquota_iss numeric, valor_iss numeric, valor_inss numeric)
language sql stable as $$
  select n.num_nf, n.aliquota_iss, n.valor_iss, n.valor_inss from dbo.view_nota_fiscal_x_fatura n
   where n.num_fat = numero and n.cod_grupoempresa_fat = grupo
   order by n.num_nf limit 1
$$;

-- The invoices of a cost-centre billing batch, in the order they joined it.
create function dbo.faturas_do_lote(id_faturacc integer)
returns table (cod_grupoempresafat integer, numero_fat integer)
language sql stable as $$
  select i.cod_grupoempresafat, i.numero_fat from dbo.fatura_cc_item i
   where i.id_faturacc = faturas_do_lote.id_faturacc order by i.seq;
$$;

-- The batch an invoice belongs to, or null.
create function dbo.lote_da_fatura(grupo integer, numero integer)
returns integer
language sql stable as $$
  select i.id_faturacc from dbo.fatura_cc_item i where i.cod_grupoempresafat = grupo and i.numero_fat = numero;
$$;

-- Adds an invoice to a cost-centre billing batch. Refusals come back in ret_msg with nothing
-- written: an unknown batch, an unknown invoice, or an invoice already in a batch.
create function dbo.stored_inserir_fatura_cc(cod_grupoempresa_fat integer, numero_fat integer, id_faturacc integer,
  out ret_msg varchar(255))
language plpgsql as $$
declare
  atual integer;
begin
  ret_msg := null;
  if not exists (select 1 from dbo.fatura_cc c where c.id_faturacc = stored_inserir_fatura_cc.id_faturacc) then
    ret_msg := 'Lote de faturas ' || id_faturacc || ' não existe.';
    return;
  end if;
  if not exists (select 1 from dbo.fatura f where f.cod_grupoempresa = cod_grupoempresa_fat
                    and f.numero_fat = stored_inserir_fatura_cc.numero_fat) then
    ret_msg := 'Fatura não cadastrada.';
    return;
  end if;
  atual := dbo.lote_da_fatura(cod_grupoempresa_fat, numero_fat);
  if atual = id_faturacc then
    return;
  end if;
  if atual is not null then
    ret_msg := 'A fatura já pertence ao lote ' || atual || '.';
    return;
  end if;
  insert into dbo.fatura_cc_item (id_faturacc, cod_grupoempresafat, numero_fat)
  values (id_faturacc, cod_grupoempresa_fat, numero_fat);
end;
$$;

-- Splits an invoice into one invoice per ND: the first ND (by company group and number) stays on
-- it, every other ND moves to a new invoice of the same client, letter, bank, due date, remark and
-- cost centre; all of them form one batch (the invoice's own, or a new one), whose id is
-- returned. All or nothing; refusals come back in ret_msg with nothing written.
create function dbo.stored_gerar_fatura_por_nd(cod_grupoempresa_fat integer, numero_fat integer,
  out ret_msg varchar(255), out id_faturacc integer)
language plpgsql as $$
declare
  f dbo.fatura;
  nd record;
  cab record;
  item record;
  primeira boolean := true;
begin
  ret_msg := null;
  select * into f from dbo.fatura x
   where x.cod_grupoempresa = cod_grupoempresa_fat and x.numero_fat = stored_gerar_fatura_por_nd.numero_fat
     for update;
  if not found then
    ret_msg := 'Fatura não cadastrada.';
    return;
  end if;
  if f.status_pcbi <> 'P' then
    ret_msg := 'Somente uma fatura pendente pode ser dividida por ND.';
    return;
  end if;
  if (select count(*) from dbo.faturaitem i where i.cod_grupoempresa_fat = f.cod_grupoempresa
         and i.num_fat = f.numero_fat and coalesce(i.status, '') <> 'C') < 2 then
    ret_msg := 'A fatura precisa de mais de uma ND para ser dividida.';
    return;
  end if;
  id_faturacc := dbo.lote_da_fatura(f.cod_grupoempresa, f.numero_fat);
  if id_faturacc is null then
    insert into dbo.fatura_cc (usuario) values (left(dbo.getusuariosessao(), 10)) returning fatura_cc.id_faturacc into id_faturacc;
    insert into dbo.fatura_cc_item (id_faturacc, cod_grupoempresafat, numero_fat)
    values (id_faturacc, f.cod_grupoempresa, f.numero_fat);
  end if;
  for nd in select i.cod_grupoempresa, i.num_nd from dbo.faturaitem i
             where i.cod_grupoempresa_fat = f.cod_grupoempresa and i.num_fat = f.numero_fat and coalesce(i.status, '') <> 'C'
             order by i.cod_grupoempresa, i.num_nd loop
    if primeira then
      primeira := false;
      continue;
    end if;
    delete from dbo.faturaitem i
     where i.cod_grupoempresa_fat = f.cod_grupoempresa and i.num_fat = f.numero_fat
       and i.cod_grupoempresa = nd.cod_grupoempresa and i.num_nd = nd.num_nd;
    select * into cab
      from dbo.stored_iae_fatura('I', null, f.letra, f.sig_banco, f.cod_cnpj_cpf, f.data_vencimento, localtimestamp(0),
             0, 0, 0, 0, 0, f.observacao, 'P', null, null, null, null, null, null, localtimestamp(0), null, null, null,
             null, null, null, f.contra_apresentacao, null, f.cod_grupoempresa, null, f.pre_fatura, null,
             f.id_cc_fat, f.id_oc);
    if cab.ret_msg is not null then
      raise exception '%', cab.ret_msg;
    end if;
    select * into item
      from dbo.stored_iae_faturaitem('I', cab.retornagrupo, cab.retornanum, nd.cod_grupoempresa, nd.num_nd, null);
    if item.retornamsg is not null then
      raise exception 'ND %: %', dbo.chave_nd_texto(nd.cod_grupoempresa, nd.num_nd), replace(item.retornamsg, chr(13), ' ');
    end if;
    insert into dbo.fatura_cc_item (id_faturacc, cod_grupoempresafat, numero_fat)
    values (id_faturacc, cab.retornagrupo, cab.retornanum);
  end loop;
  perform dbo.recalcula_totais_fatura(f.cod_grupoempresa, f.numero_fat);
end;
$$;

-- "Relatório de Fretes Detalhado": the NDs of an invoice (when its number and group are given)
-- or of a payer's root in a period (dates "dd/mm/yyyy"), with route, weight and freight.
create function dbo.stored_relgeral_fretes_detalhado(dt_ini varchar, dt_fim varchar, cnpj varchar,
  numero_fat integer, grupo integer)
returns table (nd varchar, emissao date, origem varchar, destino varchar, remetente varchar, destinatario varchar,
               peso numeric(19,4), frete numeric(19,4))
language plpgsql stable as $$
begin
  if numero_fat is not null then
    return query
    select dbo.chave_nd_texto(n.cod_grupoempresa, n.numero_nd)::varchar, n.data_emissao::date,
           n.rem_siglaaerea::varchar, n.dest_siglaaerea::varchar, n.rem_cod_cnpj_cpf::varchar, n.dest_cod_cnpj_cpf::varchar,
           coalesce(n.quant_tot_pesotaxado, 0)::numeric(19,4), coalesce(n.valor_tot_frete_nd, 0)::numeric(19,4)
      from dbo.faturaitem i
      join dbo.nota_despacho n on n.cod_grupoempresa = i.cod_grupoempresa and n.numero_nd = i.num_nd
     where i.num_fat = stored_relgeral_fretes_detalhado.numero_fat
       and i.cod_grupoempresa_fat = coalesce(grupo, 1) and coalesce(i.status, '') <> 'C'
     order by n.cod_grupoempresa, n.numero_nd;
    return;
  end if;
  return query
  select dbo.chave_nd_texto(n.cod_grupoempresa, n.numero_nd)::varchar, n.data_emissao::date,
         n.rem_siglaaerea::varchar, n.dest_siglaaerea::varchar, n.rem_cod_cnpj_cpf::varchar, n.dest_cod_cnpj_cpf::varchar,
         coalesce(n.quant_tot_pesotaxado, 0)::numeric(19,4), coalesce(n.valor_tot_frete_nd, 0)::numeric(19,4)
    from dbo.nota_despacho n
   where n.data_emissao >= to_date(dt_ini, 'DD/MM/YYYY') and n.data_emissao < to_date(dt_fim, 'DD/MM/YYYY') + 1
     and left(dbo.getpagador(n.cod_grupoempresa, n.numero_nd), 8) = left(cnpj, 8)
     and coalesce(n.status, '') <> 'C'
   order by n.cod_grupoempresa, n.numero_nd;
end;
$$;
