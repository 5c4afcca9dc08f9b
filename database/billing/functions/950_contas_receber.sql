-- The receivable of an invoice: the bank's name for the collecting bank, the partial payments
-- that make up the invoice's financial credit, and the save of the receivables desk (bank entry
-- date, due-date extension, write-off as settled or as bad debt, occurrence note).

-- Whether a collecting bank exists ("SIM"/"NÃO") and its name.
create function dbo.stored_fk_banco(sigla varchar(2), out retorna varchar(3), out retornadesc varchar(50))
language sql stable as $$
  select dbo.simnao(count(*) > 0)::varchar, max(b.descricao)::varchar
    from dbo.banco b where b.sigla = upper(btrim($1))
$$;

-- The invoice's receivable as the desk shows it: the invoice row with its client's name, phones
-- and collection city and the collecting bank's name, read in one round trip.
create function dbo.contas_receber_fatura(numero_fat integer, cod_grupoempresa integer)
returns table (cod_grupoempresa integer, numero_fat integer, letra varchar, sig_banco varchar, cod_cnpj_cpf varchar,
               data_emissao timestamp, data_vencimento timestamp, tot_bruto numeric(19,4), desconto numeric(19,4),
               tot_liquido numeric(19,4), credito_fin numeric(19,4), tot_liquido_fin numeric(19,4),
               observacao varchar, status_pcbi varchar, ocorrencia varchar, data_prorrogadas varchar,
               data_acao_recebido timestamp, data_acao_alterar timestamp, data_acao_prorrogar timestamp,
               data_acao_baixa timestamp, baixa_usuario varchar, data_acao_inadimplencia timestamp,
               inadimplencia_usuario varchar, cancelar_usuario varchar, data_acao_cancelar timestamp,
               cancelar_autorizado varchar, cancelar_refaturado_num integer, contra_apresentacao varchar,
               usuario_inclusao varchar, cliente_nome varchar, cliente_telefone1 varchar, cliente_telefone2 varchar,
               cliente_telefone3 varchar, cliente_praca varchar, banco_nome varchar)
language sql stable as $$
  select f.cod_grupoempresa, f.numero_fat, f.letra, f.sig_banco, f.cod_cnpj_cpf, f.data_emissao, f.data_vencimento,
         f.tot_bruto, f.desconto, f.tot_liquido, f.credito_fin, f.tot_liquido_fin, f.observacao, f.status_pcbi,
         f.ocorrencia, f.data_prorrogadas, f.data_acao_recebido, f.data_acao_alterar, f.data_acao_prorrogar,
         f.data_acao_baixa, f.baixa_usuario, f.data_acao_inadimplencia, f.inadimplencia_usuario, f.cancelar_usuario,
         f.data_acao_cancelar, f.cancelar_autorizado, f.cancelar_refaturado_num, f.contra_apresentacao,
         f.usuario_inclusao, c.nome::varchar, c.fone1::varchar, c.fone2::varchar, c.fone3::varchar,
         e.cidade::varchar, b.descricao::varchar
    from dbo.fatura f
    join dbo.cliente c on c.codigo_cnpj_cpf = f.cod_cnpj_cpf
    left join dbo.view_endereco_cobranca e on e.codigo_cnpj_cpf = f.cod_cnpj_cpf
    left join dbo.banco b on b.sigla = f.sig_banco
   where f.numero_fat = $1 and f.cod_grupoempresa = $2
$$;

-- Adds ("I") or deletes ("E") a partial payment and, in the same transaction, makes the invoice's
-- financial credit the sum of its payments (the financial net total follows) and appends the
-- payment's line to the occurrence note. The note starts from the one the desk is editing
-- (ocorrencia as passed) or, without one, from the stored note. A settled or cancelled invoice
-- takes no payment; the bank date is "dd/mm/yyyy".
create function dbo.stored_iae_fatura_pagamento_parcial(tipo varchar(1), id bigint, cod_grupoempresa integer,
  numero_fat integer, valor_pago numeric(19,4), dt_bancaria varchar(10), inout credito_financeiro numeric(19,4),
  inout ocorrencia varchar(600))
language plpgsql as $$
declare
  inv dbo.fatura%rowtype;
  bancaria timestamp;
  pagamento dbo.fatura_pagamento_parcial%rowtype;
  linha varchar;
  usuario varchar(15) := left(dbo.getusuariosessao(), 15);
begin
  select * into inv from dbo.fatura f
   where f.cod_grupoempresa = stored_iae_fatura_pagamento_parcial.cod_grupoempresa
     and f.numero_fat = stored_iae_fatura_pagamento_parcial.numero_fat
     for update;
  if not found then
    raise exception 'Fatura não cadastrada.' using errcode = 'P0001';
  end if;
  if inv.status_pcbi not in ('P', 'T') then
    raise exception 'A Fatura não está pendente: pagamento parcial não permitido.' using errcode = 'P0001';
  end if;
  if tipo = 'I' then
    if valor_pago is null or valor_pago <= 0 then
      raise exception 'Valor do pagamento inválido.' using errcode = 'P0001';
    end if;
    begin
      if btrim(coalesce(dt_bancaria, '')) !~ '^[0-9]{2}/[0-9]{2}/[0-9]{4}$' then
        raise exception using errcode = '22007';
      end if;
      bancaria := to_timestamp(btrim(dt_bancaria), 'DD/MM/YYYY')::timestamp;
      if to_char(bancaria, 'DD/MM/YYYY') <> btrim(dt_bancaria) then
        raise exception using errcode = '22007';
      end if;
    exception when others then
      raise exception 'Data bancária inválida: %.', coalesce(dt_bancaria, '') using errcode = 'P0001';
    end;
    insert into dbo.fatura_pagamento_parcial (cod_grupoempresa, numero_fat, valor_pago, usuario, dt_bancaria)
    values (inv.cod_grupoempresa, inv.numero_fat, valor_pago, usuario, bancaria)
    returning * into pagamento;
    linha := 'Pagamento parcial de R$ ' || translate(to_char(pagamento.valor_pago, 'FM999,999,999,990.00'), ',.', '.,') || ' em '
             || to_char(bancaria, 'DD/MM/YYYY') || ' por ' || coalesce(usuario, '') || '.';
  elsif tipo = 'E' then
    delete from dbo.fatura_pagamento_parcial p
     where p.id = stored_iae_fatura_pagamento_parcial.id and p.cod_grupoempresa = inv.cod_grupoempresa
       and p.numero_fat = inv.numero_fat
    returning * into pagamento;
    if not found then
      raise exception 'Pagamento parcial não encontrado nesta fatura.' using errcode = 'P0001';
    end if;
    linha := 'Exclusão do pagamento parcial de R$ ' || translate(to_char(pagamento.valor_pago, 'FM999,999,999,990.00'), ',.', '.,')
             || ' de ' || to_char(pagamento.dt_bancaria, 'DD/MM/YYYY') || ' por ' || coalesce(usuario, '') || '.';
  else
    raise exception 'Tipo de operação inválido: %.', coalesce(tipo, '') using errcode = 'P0001';
  end if;
  select coalesce(sum(p.valor_pago), 0) into credito_financeiro
    from dbo.fatura_pagamento_parcial p
   where p.cod_grupoempresa = inv.cod_grupoempresa and p.numero_fat = inv.numero_fat;
  -- The newest lines are the ones kept when the note outgrows its column.
  ocorrencia := right(concat_ws(' ', nullif(btrim(coalesce(ocorrencia, inv.ocorrencia)), ''), linha), 600);
  update dbo.fatura f
     set credito_fin = credito_financeiro, tot_liquido_fin = f.tot_liquido - credito_financeiro,
         ocorrencia = stored_iae_fatura_pagamento_parcial.ocorrencia
   where f.cod_grupoempresa = inv.cod_grupoempresa and f.numero_fat = inv.numero_fat;
end;
$$;

-- The save of the receivables desk. Refused (ret_msg, nothing written) for an unknown invoice,
-- one stored as cancelled, settled or settled by bad debt, a gross total of 0, a missing bank
-- entry date, or a status other than the stored one, "B" or "I". The financial credit is the
-- sum of the partial payments, whatever the caller passes. A write-off is stamped with the
-- session's user; the other stamp is cleared. The trigger of dbo.fatura writes the history line.
create function dbo.stored_atualiza_fatura_baixa(cod_grupoempresa integer, numero_fat integer, status_pcbi varchar(1),
  credito_fin numeric(19,4), tot_liquido_fin numeric(19,4), ocorrencia varchar(600), data_vencimento timestamp,
  data_acao_alterar timestamp, data_acao_recebido timestamp, data_acao_prorrogar timestamp,
  data_acao_baixa timestamp, baixa_usuario varchar(10), data_acao_inadimplencia timestamp,
  inadimplencia_usuario varchar(10), data_prorrogadas varchar(150), out ret_msg varchar(255))
language plpgsql as $$
declare
  inv dbo.fatura%rowtype;
  credito numeric(19,4);
  novo varchar(1) := coalesce(nullif(btrim(stored_atualiza_fatura_baixa.status_pcbi), ''), 'P');
  usuario varchar(10) := left(dbo.getusuariosessao(), 10);
begin
  ret_msg := null;
  select * into inv from dbo.fatura f
   where f.cod_grupoempresa = stored_atualiza_fatura_baixa.cod_grupoempresa
     and f.numero_fat = stored_atualiza_fatura_baixa.numero_fat
     for update;
  if not found then
    ret_msg := 'Fatura não cadastrada.';
    return;
  end if;
  if inv.status_pcbi = 'C' then
    ret_msg := 'A Fatura está Cancelada. Não será permitido Alterar.';
    return;
  end if;
  if inv.status_pcbi in ('B', 'I') then
    ret_msg := 'A Fatura está Baixada. Não será permitido Alterar.';
    return;
  end if;
  if inv.tot_bruto = 0 then
    ret_msg := 'O Valor Bruto da Fatura é 0.00, Favor Solicitar ao Faturamento o Cancelamento.';
    return;
  end if;
  if data_acao_recebido is null then
    ret_msg := 'Informe a Data da Entrada Bancária!';
    return;
  end if;
  if novo <> inv.status_pcbi and novo not in ('B', 'I') then
    ret_msg := 'Situação da fatura inválida: ' || novo || '.';
    return;
  end if;
  if data_vencimento is null then
    ret_msg := 'Informe a Data de Vencimento!';
    return;
  end if;
  select coalesce(sum(p.valor_pago), 0) into credito
    from dbo.fatura_pagamento_parcial p
   where p.cod_grupoempresa = inv.cod_grupoempresa and p.numero_fat = inv.numero_fat;
  update dbo.fatura f
     set status_pcbi = novo,
         credito_fin = credito,
         tot_liquido_fin = f.tot_liquido - credito,
         ocorrencia = nullif(btrim(stored_atualiza_fatura_baixa.ocorrencia), ''),
         data_vencimento = stored_atualiza_fatura_baixa.data_vencimento,
         data_acao_alterar = coalesce(stored_atualiza_fatura_baixa.data_acao_alterar, f.data_acao_alterar),
         data_acao_recebido = stored_atualiza_fatura_baixa.data_acao_recebido,
         data_acao_prorrogar = coalesce(stored_atualiza_fatura_baixa.data_acao_prorrogar, f.data_acao_prorrogar),
         data_prorrogadas = nullif(btrim(stored_atualiza_fatura_baixa.data_prorrogadas), ''),
         data_acao_baixa = case when novo = 'B' then coalesce(stored_atualiza_fatura_baixa.data_acao_baixa, localtimestamp(0)) end,
         baixa_usuario = case when novo = 'B' then usuario end,
         data_acao_inadimplencia = case when novo = 'I'
                                        then coalesce(stored_atualiza_fatura_baixa.data_acao_inadimplencia, localtimestamp(0)) end,
         inadimplencia_usuario = case when novo = 'I' then usuario end,
         usuario_alteracao = usuario
   where f.cod_grupoempresa = inv.cod_grupoempresa and f.numero_fat = inv.numero_fat;
end;
$$;

-- The invoices of every company group with a bank and a client that one kind of receivables
-- event touched on `dia` (00:00:00 to 23:59:59): "I" created, "A" altered or extended and never
-- cancelled or written off, "B" written off (settled or bad debt), "C" cancelled.
create function dbo.relatorio_diario_crb(tipo varchar(1), dia date)
returns table (numero_fat integer, letra varchar, sig_banco varchar, banco_descricao varchar, data_vencimento timestamp,
               data_emissao timestamp, tot_bruto numeric(19,4), desconto numeric(19,4), tot_liquido numeric(19,4),
               cliente_nome varchar, tot_liquido_fin numeric(19,4), credito_fin numeric(19,4), observacao varchar,
               status_pcbi varchar, cancelar_usuario varchar, cancelar_autorizado varchar, cancelar_refaturado_num integer,
               ocorrencia varchar, data_prorrogadas varchar, data_acao_cancelar timestamp, data_acao_incluir timestamp,
               data_acao_alterar timestamp, data_acao_prorrogar timestamp, data_acao_baixa timestamp,
               data_acao_inadimplencia timestamp, baixa_usuario varchar, inadimplencia_usuario varchar)
language sql stable as $$
  select f.numero_fat, f.letra, f.sig_banco, b.descricao::varchar, f.data_vencimento, f.data_emissao, f.tot_bruto, f.desconto,
         f.tot_liquido, c.nome::varchar, f.tot_liquido_fin, f.credito_fin, f.observacao, f.status_pcbi, f.cancelar_usuario,
         f.cancelar_autorizado, f.cancelar_refaturado_num, f.ocorrencia, f.data_prorrogadas, f.data_acao_cancelar,
         f.data_acao_incluir, f.data_acao_alterar, f.data_acao_prorrogar, f.data_acao_baixa, f.data_acao_inadimplencia,
         f.baixa_usuario, f.inadimplencia_usuario
    from dbo.fatura f
    join dbo.banco b on b.sigla = f.sig_banco
    join dbo.cliente c on c.codigo_cnpj_cpf = f.cod_cnpj_cpf
   cross join lateral (select $2::timestamp as inicio, $2::timestamp + interval '1 day' as fim) d
   where case $1
           when 'I' then f.data_acao_incluir >= d.inicio and f.data_acao_incluir < d.fim
           when 'A' then ((f.data_acao_alterar >= d.inicio and f.data_acao_alterar < d.fim)
                          or (f.data_acao_prorrogar >= d.inicio and f.data_acao_prorrogar < d.fim))
                         and f.data_acao_cancelar is null and f.data_acao_baixa is null and f.data_acao_inadimplencia is null
           when 'B' then (f.data_acao_baixa >= d.inicio and f.data_acao_baixa < d.fim)
                         or (f.data_acao_inadimplencia >= d.inicio and f.data_acao_inadimplencia < d.fim)
           when 'C' then f.data_acao_cancelar >= d.inicio and f.data_acao_cancelar < d.fim
           else false
         end
   order by f.numero_fat
$$;
