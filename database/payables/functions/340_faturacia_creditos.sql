-- Earlier credits and discounts of a carrier used on a later invoice, and the invoice's manual
-- entries. The invoice's discount and credit totals are always recomputed from these rows.

-- VL_DESCONTO: the over-billed amounts of earlier items used here and the manual discounts;
-- VL_CREDITOS: the under-billed ones and the manual credits. Then the net total follows.
create function dbo.faturacia_recalcula_creditos(transp varchar(3), numero varchar(20))
returns void
language sql as $$
  update dbo.faturacia f
     set vl_desconto = coalesce(u.desconto, 0) + coalesce(l.desconto, 0),
         vl_creditos = coalesce(u.credito, 0) + coalesce(l.credito, 0)
    from (select sum(i.valor_desconto_credito_fatura) filter (where coalesce(i.divergencia_a_menor, 0) = 0) as desconto,
                 sum(i.valor_desconto_credito_fatura) filter (where coalesce(i.divergencia_a_menor, 0) <> 0) as credito
            from dbo.faturaciaitem i
           where i.sig_transportadora = $1 and i.fatura_diferenca_divergencia = $2) u,
         (select sum(x.vl_desconto) as desconto, sum(x.vl_credito) as credito
            from dbo.faturacia_lancamento x where x.sig_transportadora = $1 and x.fatura = $2) l
   where f.sig_transportadora = $1 and f.fatura = $2;
  select dbo.faturacia_atualiza_totais($1, $2);
$$;

-- STORED_FATURACIAITEM_UTILIZA_CREDITO_DESCONTO: the earlier item (carrier, its invoice, AWB) is
-- used by the invoice being checked for the amount given, or, without an amount, its use is
-- removed. An item already used by an invoice is not used again (two clerks: one wins).
create function dbo.stored_faturaciaitem_utiliza_credito_desconto(sig_transportadora varchar(3), fatura varchar(20),
                                                                  num_awb varchar(20), fatura_diferenca_divergencia varchar(20),
                                                                  valor_agente numeric(19,4),
                                                                  valor_desconto_credito_fatura numeric(19,4))
returns void
language plpgsql as $$
declare
  transp varchar(3) := upper(btrim($1));
  origem varchar(20) := upper(btrim($2));
  destino varchar(20) := upper(btrim($4));
  item dbo.faturaciaitem;
  usada varchar(20);
begin
  select i.* into item from dbo.faturaciaitem i
   where i.sig_transportadora = transp and i.fatura = origem and i.num_awb = btrim($3) for update;
  if item.num_awb is null then
    raise exception 'AWB / CTRC % não está na fatura %.', btrim($3), origem;
  end if;
  if exists (select 1 from dbo.faturacia f where f.sig_transportadora = transp and f.fatura = destino and f.status = 'P') then
    raise exception 'Fatura % está paga: seus créditos e descontos não podem ser alterados.', destino;
  end if;
  if $6 is null then
    usada := item.fatura_diferenca_divergencia;
    if usada is null then
      return;
    end if;
    update dbo.faturaciaitem i
       set fatura_diferenca_divergencia = null, valor_desconto_credito_fatura = null, valor_desconto_agente = null
     where i.sig_transportadora = transp and i.fatura = origem and i.num_awb = item.num_awb;
    perform dbo.faturacia_recalcula_creditos(transp, usada);
    return;
  end if;
  if item.fatura_diferenca_divergencia is not null then
    raise exception 'O crédito / desconto do AWB % já foi utilizado na fatura %.', item.num_awb, item.fatura_diferenca_divergencia;
  end if;
  if not exists (select 1 from dbo.faturacia f where f.sig_transportadora = transp and f.fatura = destino) then
    raise exception 'Fatura % da transportadora % não cadastrada.', destino, transp;
  end if;
  if $6 <= 0 then
    raise exception 'Informe um valor de crédito / desconto maior que zero.';
  end if;
  update dbo.faturaciaitem i
     set fatura_diferenca_divergencia = destino, valor_desconto_credito_fatura = $6, valor_desconto_agente = $5
   where i.sig_transportadora = transp and i.fatura = origem and i.num_awb = item.num_awb;
  perform dbo.faturacia_recalcula_creditos(transp, destino);
end $$;

-- STORED_IAE_FATURACIA_LANCAMENTO: "I" a manual entry of the invoice, "E" its deletion.
create function dbo.stored_iae_faturacia_lancamento(tipo varchar(1), id_seq bigint, sig_transportadora varchar(3),
                                                    fatura varchar(20), descricao varchar(255), vl_credito numeric(19,4),
                                                    vl_desconto numeric(19,4), usua_inclusao varchar(15))
returns void
language plpgsql as $$
declare
  transp varchar(3) := upper(btrim($3));
  numero varchar(20) := upper(btrim($4));
begin
  if exists (select 1 from dbo.faturacia f where f.sig_transportadora = transp and f.fatura = numero and f.status = 'P') then
    raise exception 'Fatura % está paga: seus lançamentos não podem ser alterados.', numero;
  end if;
  if tipo = 'I' then
    if coalesce(btrim($5), '') = '' then
      raise exception 'Informe a justificativa do lançamento.';
    end if;
    insert into dbo.faturacia_lancamento (sig_transportadora, fatura, descricao, vl_credito, vl_desconto, usua_inclusao)
    values (transp, numero, btrim($5), coalesce($6, 0), coalesce($7, 0), left(dbo.getusuariosessao(), 15));
  elsif tipo = 'E' then
    delete from dbo.faturacia_lancamento l where l.id_seq = $2 and l.sig_transportadora = transp and l.fatura = numero;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  perform dbo.faturacia_recalcula_creditos(transp, numero);
end $$;
