-- The bank-slip remittance in each bank's own CNAB 240 layout: Banco do Brasil (001), Santander
-- (033), Caixa (104, SIGCB), Bradesco (237) and Itaú (341); FEBRABAN's generic layout for any
-- other bank. The positions of every record are in database/billing/FATURAMENTO.md.

-- The weighted digit sum of the modulus check digits: weights 2, 3, ... `peso_maximo` from the
-- rightmost digit, starting again at 2 after the largest.
create function dbo.cnab_soma_pesos(digitos text, peso_maximo integer)
returns integer language sql immutable as $$
  select coalesce(sum(substr(reverse(digitos), i, 1)::integer * (2 + (i - 1) % (peso_maximo - 1))), 0)::integer
    from generate_series(1, length(digitos)) i
$$;

-- Modulus 10 check digit (weights 2 and 1 from the right, the digits of each product added).
create function dbo.cnab_dac_modulo10(digitos text)
returns text language sql immutable as $$
  select ((10 - coalesce(sum(p / 10 + p % 10), 0) % 10) % 10)::text
    from (select substr(reverse(digitos), i, 1)::integer * (2 - (i - 1) % 2) as p
            from generate_series(1, length(digitos)) i) produtos
$$;

-- The record control of a detail segment: bank, batch 0001, type 3, its number in the batch, the
-- segment letter, a blank and the movement "01" (entry of a title): positions 001-017.
create function dbo.cnab240_controle(banco text, registro integer, segmento text)
returns text language sql immutable as $$
  select dbo.cnab_num(banco, 3) || '0001' || '3' || dbo.cnab_num(registro::text, 5) || segmento || ' ' || '01'
$$;

-- Positions 078-220 of segment P, the same in the layouts of FEBRABAN, Banco do Brasil, Santander,
-- Caixa and Bradesco: due date, value, collecting agency, title kind, acceptance, issue date,
-- interest, first discount, IOF, abatement and the company's identification of the title.
create function dbo.cnab240_p_titulo(bco dbo.banco, t dbo.cnab_titulo)
returns text language sql stable as $$
  select dbo.cnab_data(t.data_vencimento) || dbo.cnab_valor(t.tot_liquido, 15) || '00000' || ' '
      || dbo.cnab_num(bco.especie_titulo, 2) || 'N' || dbo.cnab_data(t.data_emissao)
      || case when bco.cobrar_mora = 'S'
              then '2' || dbo.cnab_data(t.data_vencimento + interval '1 day') || dbo.cnab_valor(bco.mora, 15)
              else '3' || '00000000' || dbo.cnab_valor(0, 15) end
      || case when bco.conceder_desconto = 'S'
              then '2' || dbo.cnab_data(t.data_vencimento) || dbo.cnab_valor(bco.desconto, 15)
              else '0' || '00000000' || dbo.cnab_valor(0, 15) end
      || dbo.cnab_valor(0, 15)
      || dbo.cnab_valor(case when bco.conceder_abatimento = 'S' then round(t.tot_liquido * bco.abatimento / 100, 2) end, 15)
      || dbo.cnab_alfa(t.cod_grupoempresa || '-' || t.numero_fat, 25)
$$;

-- Positions 221-240 of segment P in FEBRABAN's form: protest ("1" calendar days, "3" none) and
-- its days, no write-off ("2", "000"), the currency ("09", the real) and the reserved end.
create function dbo.cnab240_p_instrucoes(bco dbo.banco)
returns text language sql stable as $$
  select case when bco.protestar_titulo = 'S' then '1' || dbo.cnab_num(bco.protesto::text, 2) else '3' || '00' end
      || '2' || '000' || dbo.cnab_num(coalesce(bco.cod_moeda, '09'), 2) || '0000000000' || ' '
$$;

-- The payer of segment Q up to its state: kind, CNPJ/CPF, name, billing street and number,
-- district, CEP, city and state (positions 018-153 of every layout but Itaú's).
create function dbo.cnab240_pagador(t dbo.cnab_titulo)
returns text language sql immutable as $$
  select case when t.tipo_fj = 'F' then '1' else '2' end || dbo.cnab_num(t.cod_cnpj_cpf, 15)
      || dbo.cnab_alfa(t.cli_nome, 40)
      || dbo.cnab_alfa(concat_ws(' ', btrim(t.cob_endereco), btrim(t.cob_nr)), 40)
      || dbo.cnab_alfa(t.cob_bairro, 15) || dbo.cnab_num(t.cob_cep, 8)
      || dbo.cnab_alfa(t.cob_cidade, 15) || dbo.cnab_alfa(t.cob_uf, 2)
$$;

-- Segment Q in FEBRABAN's form: the payer, no guarantor, no correspondent bank.
create function dbo.cnab240_segmento_q(banco text, registro integer, t dbo.cnab_titulo)
returns text language sql immutable as $$
  select dbo.cnab240_controle(banco, registro, 'Q') || dbo.cnab240_pagador(t)
      || '0' || repeat('0', 15) || repeat(' ', 40) || '000' || repeat(' ', 20) || repeat(' ', 8)
$$;

-- The fine of segment R (code, date, percentage: positions 066-089).
create function dbo.cnab240_multa(bco dbo.banco, t dbo.cnab_titulo)
returns text language sql stable as $$
  select case when bco.cobrar_multa = 'S'
              then '2' || dbo.cnab_data(t.data_vencimento + interval '1 day') || dbo.cnab_valor(bco.multa, 15)
              else '0' || '00000000' || dbo.cnab_valor(0, 15) end
$$;

-- Segment R in FEBRABAN's form: no second or third discount, the fine, the invoice named in the
-- third message.
create function dbo.cnab240_segmento_r(bco dbo.banco, registro integer, t dbo.cnab_titulo)
returns text language sql stable as $$
  select dbo.cnab240_controle(bco.banco, registro, 'R')
      || '0' || '00000000' || repeat('0', 15) || '0' || '00000000' || repeat('0', 15)
      || dbo.cnab240_multa(bco, t)
      || repeat(' ', 10) || dbo.cnab_alfa('FATURA ' || t.numero_fat, 40) || repeat(' ', 40) || repeat(' ', 20)
      || '00000000' || '000' || '00000' || ' ' || repeat('0', 12) || ' ' || ' ' || '0' || repeat(' ', 9)
$$;

-- The batch trailer with the totals of the simple portfolio: records of the batch, titles and
-- their value, then `zeros` zeros and blanks to the end.
create function dbo.cnab240_trailer_lote(banco text, titulos dbo.cnab_titulo[], zeros integer)
returns text language sql immutable as $$
  select dbo.cnab_num(banco, 3) || '0001' || '5' || repeat(' ', 9)
      || dbo.cnab_num((3 * coalesce(cardinality(titulos), 0) + 2)::text, 6)
      || dbo.cnab_num(coalesce(cardinality(titulos), 0)::text, 6)
      || dbo.cnab_valor((select coalesce(sum(t.tot_liquido), 0) from unnest(titulos) t), 17)
      || repeat('0', zeros) || repeat(' ', 240 - 46 - zeros)
$$;

-- The file trailer: one batch and the records of the file; FEBRABAN's form counts no
-- reconciliation accounts ("000000"), Santander's and Itaú's leave the rest blank.
create function dbo.cnab240_trailer_arquivo(banco text, titulos dbo.cnab_titulo[], contas boolean)
returns text language sql immutable as $$
  select dbo.cnab_num(banco, 3) || '9999' || '9' || repeat(' ', 9) || '000001'
      || dbo.cnab_num((3 * coalesce(cardinality(titulos), 0) + 4)::text, 6)
      || case when contas then '000000' || repeat(' ', 205) else repeat(' ', 211) end
$$;

-- Refuses the remittance of a bank whose layout needs a setting its row lacks, naming the
-- setting and where it is kept.
create function dbo.cnab240_confere_banco(bco dbo.banco)
returns void language plpgsql stable as $$
declare
  falta text;
begin
  falta := case
    when nullif(btrim(bco.agencia), '') is null or nullif(btrim(bco.contacorrente), '') is null
      then 'a agência e a conta corrente'
    when bco.banco in ('001', '033', '104', '237') and bco.digito_agencia is null then 'o dígito da agência'
    when bco.banco in ('001', '033', '237', '341') and bco.digito_conta is null
      then case when bco.banco = '341' then 'o dígito (DAC) da agência e conta' else 'o dígito da conta corrente' end
    when bco.banco = '033' and bco.cod_transmissao is null then 'o código de transmissão'
    when bco.banco = '033' and coalesce(length(regexp_replace(bco.cod_emp_banco, '[^0-9]', '', 'g')), 0) < 2
      then 'a conta cobrança com o seu dígito (código da empresa no banco)'
    when bco.banco = '001' and coalesce(regexp_replace(bco.cod_emp_banco, '[^0-9]', '', 'g'), '') !~ '^[0-9]{7}$'
      then 'o convênio de 7 dígitos (código da empresa no banco)'
    when bco.banco = '001' and bco.variacao_carteira is null then 'a variação da carteira'
    when bco.banco = '104' and coalesce(regexp_replace(bco.cod_emp_banco, '[^0-9]', '', 'g'), '') !~ '^[0-9]{1,6}$'
      then 'o código do beneficiário de até 6 dígitos (código da empresa no banco)'
    when bco.banco = '237' and nullif(btrim(bco.cod_emp_banco), '') is null then 'o código da empresa no banco'
    when bco.banco in ('001', '033', '104', '237', '341') and nullif(btrim(bco.cod_carteira), '') is null
      then 'a carteira'
  end;
  if falta is not null then
    raise exception 'O arquivo de boletos do banco % (%) não foi gerado: informe % no cadastro do banco.',
      bco.sigla, bco.banco, falta;
  end if;
end;
$$;

-- FEBRABAN's generic layout (version 089, batch 045), for banks without a layout of their own.
create function dbo.remessa_cnab240_febraban(bco dbo.banco, emp dbo.grupoempresa, remessa integer, agora timestamp,
                                             titulos dbo.cnab_titulo[])
returns setof text language plpgsql stable as $$
declare
  conta text := dbo.cnab_num(bco.agencia, 5) || ' ' || dbo.cnab_num(bco.contacorrente, 12) || '  ';
  t dbo.cnab_titulo;
  nreg integer := 0;
begin
  return next dbo.cnab_num(bco.banco, 3) || '0000' || '0' || repeat(' ', 9) || '2'
    || dbo.cnab_num(emp.cgc, 14) || dbo.cnab_alfa(bco.cod_emp_banco, 20) || conta
    || dbo.cnab_alfa(emp.nome, 30) || dbo.cnab_alfa(bco.descricao, 30) || repeat(' ', 10) || '1'
    || to_char(agora, 'DDMMYYYY') || to_char(agora, 'HH24MISS') || dbo.cnab_num(remessa::text, 6) || '089'
    || '00000' || repeat(' ', 69);
  return next dbo.cnab_num(bco.banco, 3) || '0001' || '1' || 'R' || '01' || '  ' || '045' || ' ' || '2'
    || dbo.cnab_num(emp.cgc, 15) || dbo.cnab_alfa(bco.cod_emp_banco, 20) || conta
    || dbo.cnab_alfa(emp.nome, 30) || repeat(' ', 80) || dbo.cnab_num(remessa::text, 8)
    || to_char(agora, 'DDMMYYYY') || '00000000' || repeat(' ', 33);
  foreach t in array titulos loop
    return next dbo.cnab240_controle(bco.banco, nreg + 1, 'P') || conta
      || dbo.cnab_num(t.nosso_numero::text, 20) || dbo.cnab_num(bco.cod_carteira, 1) || '1122'
      || dbo.cnab_alfa(t.numero_fat::text, 15) || dbo.cnab240_p_titulo(bco, t) || dbo.cnab240_p_instrucoes(bco);
    return next dbo.cnab240_segmento_q(bco.banco, nreg + 2, t);
    return next dbo.cnab240_segmento_r(bco, nreg + 3, t);
    nreg := nreg + 3;
  end loop;
  return next dbo.cnab240_trailer_lote(bco.banco, titulos, 69);
  return next dbo.cnab240_trailer_arquivo(bco.banco, titulos, true);
end;
$$;

-- Banco do Brasil (version 083, batch 042): the agreement field carries the 7-digit agreement,
-- "0014", the wallet and its variation; the account carries agency and account with their
-- digits; the "nosso número" is the agreement followed by the 10-digit title number.
create function dbo.remessa_cnab240_bb(bco dbo.banco, emp dbo.grupoempresa, remessa integer, agora timestamp,
                                       titulos dbo.cnab_titulo[])
returns setof text language plpgsql stable as $$
declare
  convenio text := dbo.cnab_num(bco.cod_emp_banco, 7);
  campo_convenio text := dbo.cnab_num(convenio, 9) || '0014' || dbo.cnab_num(bco.cod_carteira, 2)
    || dbo.cnab_num(bco.variacao_carteira, 3) || '  ';
  conta text := dbo.cnab_num(bco.agencia, 5) || upper(bco.digito_agencia) || dbo.cnab_num(bco.contacorrente, 12)
    || upper(bco.digito_conta) || ' ';
  t dbo.cnab_titulo;
  nreg integer := 0;
begin
  return next '001' || '0000' || '0' || repeat(' ', 9) || '2' || dbo.cnab_num(emp.cgc, 14) || campo_convenio || conta
    || dbo.cnab_alfa(emp.nome, 30) || dbo.cnab_alfa('BANCO DO BRASIL S.A.', 30) || repeat(' ', 10) || '1'
    || to_char(agora, 'DDMMYYYY') || to_char(agora, 'HH24MISS') || dbo.cnab_num(remessa::text, 6) || '083'
    || '00000' || repeat(' ', 69);
  return next '001' || '0001' || '1' || 'R' || '01' || '  ' || '042' || ' ' || '2' || dbo.cnab_num(emp.cgc, 15)
    || campo_convenio || conta || dbo.cnab_alfa(emp.nome, 30) || repeat(' ', 80) || dbo.cnab_num(remessa::text, 8)
    || to_char(agora, 'DDMMYYYY') || '00000000' || repeat(' ', 33);
  foreach t in array titulos loop
    return next dbo.cnab240_controle('001', nreg + 1, 'P') || conta
      || dbo.cnab_alfa(convenio || dbo.cnab_num(t.nosso_numero::text, 10), 20)
      || case when dbo.cnab_num(bco.cod_carteira, 2) = '17' then '7' else '1' end || '1122'
      || dbo.cnab_alfa(t.numero_fat::text, 15) || dbo.cnab240_p_titulo(bco, t) || dbo.cnab240_p_instrucoes(bco);
    return next dbo.cnab240_segmento_q('001', nreg + 2, t);
    return next dbo.cnab240_segmento_r(bco, nreg + 3, t);
    nreg := nreg + 3;
  end loop;
  return next dbo.cnab240_trailer_lote('001', titulos, 69);
  return next dbo.cnab240_trailer_arquivo('001', titulos, true);
end;
$$;

-- Santander (version 040, batch 030): the 15-digit transmission code in both headers; agency,
-- account and collection account with their digits; a 13-digit "nosso número" with its
-- modulus 11 digit; protest "0" when none; instalment fields of segment Q numeric.
create function dbo.remessa_cnab240_santander(bco dbo.banco, emp dbo.grupoempresa, remessa integer, agora timestamp,
                                              titulos dbo.cnab_titulo[])
returns setof text language plpgsql stable as $$
declare
  cobranca text := regexp_replace(bco.cod_emp_banco, '[^0-9]', '', 'g');
  contas text := dbo.cnab_num(bco.agencia, 4) || bco.digito_agencia || dbo.cnab_num(bco.contacorrente, 9)
    || bco.digito_conta || dbo.cnab_num(left(cobranca, -1), 9) || right(cobranca, 1) || '  ';
  t dbo.cnab_titulo;
  nosso text;
  dv integer;
  nreg integer := 0;
begin
  return next '033' || '0000' || '0' || repeat(' ', 8) || '2' || dbo.cnab_num(emp.cgc, 15)
    || dbo.cnab_num(bco.cod_transmissao, 15) || repeat(' ', 25) || dbo.cnab_alfa(emp.nome, 30)
    || dbo.cnab_alfa('BANCO SANTANDER', 30) || repeat(' ', 10) || '1' || to_char(agora, 'DDMMYYYY') || repeat(' ', 6)
    || dbo.cnab_num(remessa::text, 6) || '040' || repeat(' ', 74);
  return next '033' || '0001' || '1' || 'R' || '01' || '  ' || '030' || ' ' || '2' || dbo.cnab_num(emp.cgc, 15)
    || repeat(' ', 20) || dbo.cnab_num(bco.cod_transmissao, 15) || repeat(' ', 5) || dbo.cnab_alfa(emp.nome, 30)
    || repeat(' ', 80) || dbo.cnab_num(remessa::text, 8) || to_char(agora, 'DDMMYYYY') || repeat(' ', 41);
  foreach t in array titulos loop
    nosso := dbo.cnab_num(t.nosso_numero::text, 12);
    dv := 11 - dbo.cnab_soma_pesos(nosso, 9) % 11;
    return next dbo.cnab240_controle('033', nreg + 1, 'P') || contas
      || nosso || case when dv > 9 then 0 else dv end
      || dbo.cnab_num(bco.cod_carteira, 1) || '1' || '1' || '  '
      || dbo.cnab_alfa(t.numero_fat::text, 15) || dbo.cnab240_p_titulo(bco, t)
      || case when bco.protestar_titulo = 'S' then '1' || dbo.cnab_num(bco.protesto::text, 2) else '0' || '00' end
      || '2' || '0' || '00' || '00' || repeat(' ', 11);
    return next dbo.cnab240_controle('033', nreg + 2, 'Q') || dbo.cnab240_pagador(t)
      || '0' || repeat('0', 15) || repeat(' ', 40) || '000' || '000' || '000' || '000' || repeat(' ', 19);
    return next dbo.cnab240_controle('033', nreg + 3, 'R')
      || '0' || '00000000' || repeat('0', 15) || '0' || '00000000' || repeat('0', 15) || dbo.cnab240_multa(bco, t)
      || repeat(' ', 10) || dbo.cnab_alfa('FATURA ' || t.numero_fat, 40) || repeat(' ', 40) || repeat(' ', 61);
    nreg := nreg + 3;
  end loop;
  return next '033' || '0001' || '5' || repeat(' ', 9) || dbo.cnab_num((nreg + 2)::text, 6) || repeat(' ', 217);
  return next dbo.cnab240_trailer_arquivo('033', titulos, false);
end;
$$;

-- Caixa's SIGCB layout (version 050, batch 030): the 6-digit beneficiary code beside the agency in
-- both headers and in segment P, the portfolio modality ("14": registered, issued by the company)
-- before the 15-digit "nosso número", an 11-character "seu número".
create function dbo.remessa_cnab240_caixa(bco dbo.banco, emp dbo.grupoempresa, remessa integer, agora timestamp,
                                          titulos dbo.cnab_titulo[])
returns setof text language plpgsql stable as $$
declare
  beneficiario text := dbo.cnab_num(bco.cod_emp_banco, 6);
  agencia text := dbo.cnab_num(bco.agencia, 5) || bco.digito_agencia;
  t dbo.cnab_titulo;
  nreg integer := 0;
begin
  return next '104' || '0000' || '0' || repeat(' ', 9) || '2' || dbo.cnab_num(emp.cgc, 14) || repeat('0', 20)
    || agencia || beneficiario || repeat('0', 8) || dbo.cnab_alfa(emp.nome, 30)
    || dbo.cnab_alfa('CAIXA ECONOMICA FEDERAL', 30) || repeat(' ', 10) || '1' || to_char(agora, 'DDMMYYYY')
    || to_char(agora, 'HH24MISS') || dbo.cnab_num(remessa::text, 6) || '050' || '00000' || repeat(' ', 20)
    || dbo.cnab_alfa('REMESSA-PRODUCAO', 20) || repeat(' ', 4) || repeat(' ', 25);
  return next '104' || '0001' || '1' || 'R' || '01' || '00' || '030' || ' ' || '2' || dbo.cnab_num(emp.cgc, 15)
    || beneficiario || repeat('0', 14) || agencia || beneficiario || repeat('0', 7) || '0' || dbo.cnab_alfa(emp.nome, 30)
    || repeat(' ', 80) || dbo.cnab_num(remessa::text, 8) || to_char(agora, 'DDMMYYYY') || '00000000' || repeat(' ', 33);
  foreach t in array titulos loop
    return next dbo.cnab240_controle('104', nreg + 1, 'P') || agencia || beneficiario || repeat('0', 8) || '000'
      || dbo.cnab_num(bco.cod_carteira, 2) || dbo.cnab_num(t.nosso_numero::text, 15) || '1' || '1' || '2' || '2' || '0'
      || dbo.cnab_alfa(t.numero_fat::text, 11) || repeat(' ', 4) || dbo.cnab240_p_titulo(bco, t)
      || dbo.cnab240_p_instrucoes(bco);
    return next dbo.cnab240_segmento_q('104', nreg + 2, t);
    return next dbo.cnab240_segmento_r(bco, nreg + 3, t);
    nreg := nreg + 3;
  end loop;
  return next dbo.cnab240_trailer_lote('104', titulos, 46);
  return next dbo.cnab240_trailer_arquivo('104', titulos, true);
end;
$$;

-- Bradesco (version 084, batch 042): agency and account with their digits; the "nosso número"
-- field holds the 3-digit wallet, five zeros, the 11-digit number and its modulus 11 digit
-- (weights 2 to 7 over wallet and number; "P" for a remainder of 1).
create function dbo.remessa_cnab240_bradesco(bco dbo.banco, emp dbo.grupoempresa, remessa integer, agora timestamp,
                                             titulos dbo.cnab_titulo[])
returns setof text language plpgsql stable as $$
declare
  conta text := dbo.cnab_num(bco.agencia, 5) || upper(bco.digito_agencia) || dbo.cnab_num(bco.contacorrente, 12)
    || upper(bco.digito_conta) || ' ';
  t dbo.cnab_titulo;
  nosso text;
  resto integer;
  nreg integer := 0;
begin
  return next '237' || '0000' || '0' || repeat(' ', 9) || '2' || dbo.cnab_num(emp.cgc, 14)
    || dbo.cnab_alfa(bco.cod_emp_banco, 20) || conta || dbo.cnab_alfa(emp.nome, 30)
    || dbo.cnab_alfa('BANCO BRADESCO S.A.', 30) || repeat(' ', 10) || '1' || to_char(agora, 'DDMMYYYY')
    || to_char(agora, 'HH24MISS') || dbo.cnab_num(remessa::text, 6) || '084' || '00000' || repeat(' ', 69);
  return next '237' || '0001' || '1' || 'R' || '01' || '  ' || '042' || ' ' || '2' || dbo.cnab_num(emp.cgc, 15)
    || dbo.cnab_alfa(bco.cod_emp_banco, 20) || conta || dbo.cnab_alfa(emp.nome, 30) || repeat(' ', 80)
    || dbo.cnab_num(remessa::text, 8) || to_char(agora, 'DDMMYYYY') || '00000000' || repeat(' ', 33);
  foreach t in array titulos loop
    nosso := dbo.cnab_num(t.nosso_numero::text, 11);
    resto := dbo.cnab_soma_pesos(dbo.cnab_num(bco.cod_carteira, 2) || nosso, 7) % 11;
    return next dbo.cnab240_controle('237', nreg + 1, 'P') || conta || dbo.cnab_num(bco.cod_carteira, 3) || '00000'
      || nosso || case resto when 0 then '0' when 1 then 'P' else (11 - resto)::text end
      || '1' || '1122' || dbo.cnab_alfa(t.numero_fat::text, 15) || dbo.cnab240_p_titulo(bco, t)
      || dbo.cnab240_p_instrucoes(bco);
    return next dbo.cnab240_segmento_q('237', nreg + 2, t);
    return next dbo.cnab240_segmento_r(bco, nreg + 3, t);
    nreg := nreg + 3;
  end loop;
  return next dbo.cnab240_trailer_lote('237', titulos, 69);
  return next dbo.cnab240_trailer_arquivo('237', titulos, true);
end;
$$;

-- Itaú (version 040, batch 030): no agreement; the account field is "0", agency, blank, seven
-- zeros, 5-digit account, blank and the agency/account DAC; segment P carries the 3-digit wallet,
-- the 8-digit "nosso número" and its modulus 10 DAC (over agency, account, wallet and number),
-- interest as a value a day and the discount as a value; payer and guarantor names of 30.
create function dbo.remessa_cnab240_itau(bco dbo.banco, emp dbo.grupoempresa, remessa integer, agora timestamp,
                                         titulos dbo.cnab_titulo[])
returns setof text language plpgsql stable as $$
declare
  agencia text := dbo.cnab_num(bco.agencia, 4);
  conta text := dbo.cnab_num(bco.contacorrente, 5);
  carteira text := dbo.cnab_num(bco.cod_carteira, 3);
  campo_conta text := '0' || agencia || ' ' || '0000000' || conta || ' ' || bco.digito_conta;
  t dbo.cnab_titulo;
  nosso text;
  nreg integer := 0;
begin
  return next '341' || '0000' || '0' || repeat(' ', 9) || '2' || dbo.cnab_num(emp.cgc, 14) || repeat(' ', 20)
    || campo_conta || dbo.cnab_alfa(emp.nome, 30) || dbo.cnab_alfa('BANCO ITAU SA', 30) || repeat(' ', 10) || '1'
    || to_char(agora, 'DDMMYYYY') || to_char(agora, 'HH24MISS') || dbo.cnab_num(remessa::text, 6) || '040'
    || '00000' || repeat(' ', 54) || '000' || repeat(' ', 12);
  return next '341' || '0001' || '1' || 'R' || '01' || '00' || '030' || ' ' || '2' || dbo.cnab_num(emp.cgc, 15)
    || repeat(' ', 20) || campo_conta || dbo.cnab_alfa(emp.nome, 30) || repeat(' ', 80)
    || dbo.cnab_num(remessa::text, 8) || to_char(agora, 'DDMMYYYY') || '00000000' || repeat(' ', 33);
  foreach t in array titulos loop
    nosso := right(dbo.cnab_num(t.nosso_numero::text, 8), 8);
    return next dbo.cnab240_controle('341', nreg + 1, 'P') || campo_conta || carteira || nosso
      || dbo.cnab_dac_modulo10(case when carteira in ('126', '131', '146', '150', '168') then carteira || nosso
                                    else agencia || conta || carteira || nosso end)
      || repeat(' ', 8) || '00000' || dbo.cnab_alfa(t.numero_fat::text, 10) || repeat(' ', 5)
      || dbo.cnab_data(t.data_vencimento) || dbo.cnab_valor(t.tot_liquido, 15) || '00000' || '0'
      || dbo.cnab_num(bco.especie_titulo, 2) || 'N' || dbo.cnab_data(t.data_emissao)
      || '0' || case when bco.cobrar_mora = 'S'
                     then dbo.cnab_data(t.data_vencimento + interval '1 day')
                          || dbo.cnab_valor(round(t.tot_liquido * bco.mora / 100 / 30, 2), 15)
                     else '00000000' || dbo.cnab_valor(0, 15) end
      || '0' || case when bco.conceder_desconto = 'S'
                     then dbo.cnab_data(t.data_vencimento) || dbo.cnab_valor(round(t.tot_liquido * bco.desconto / 100, 2), 15)
                     else '00000000' || dbo.cnab_valor(0, 15) end
      || dbo.cnab_valor(0, 15)
      || dbo.cnab_valor(case when bco.conceder_abatimento = 'S' then round(t.tot_liquido * bco.abatimento / 100, 2) end, 15)
      || dbo.cnab_alfa(t.cod_grupoempresa || '-' || t.numero_fat, 25)
      || case when bco.protestar_titulo = 'S' then '1' || dbo.cnab_num(bco.protesto::text, 2) else '3' || '00' end
      || '0' || '00' || repeat('0', 13) || ' ';
    return next dbo.cnab240_controle('341', nreg + 2, 'Q')
      || case when t.tipo_fj = 'F' then '1' else '2' end || dbo.cnab_num(t.cod_cnpj_cpf, 15)
      || dbo.cnab_alfa(t.cli_nome, 30) || repeat(' ', 10)
      || dbo.cnab_alfa(concat_ws(' ', btrim(t.cob_endereco), btrim(t.cob_nr)), 40)
      || dbo.cnab_alfa(t.cob_bairro, 15) || dbo.cnab_num(t.cob_cep, 8)
      || dbo.cnab_alfa(t.cob_cidade, 15) || dbo.cnab_alfa(t.cob_uf, 2)
      || '0' || repeat('0', 15) || repeat(' ', 30) || repeat(' ', 10) || '000' || repeat(' ', 28);
    return next dbo.cnab240_segmento_r(bco, nreg + 3, t);
    nreg := nreg + 3;
  end loop;
  return next '341' || '0001' || '5' || repeat(' ', 9) || dbo.cnab_num((nreg + 2)::text, 6) || repeat(' ', 217);
  return next dbo.cnab240_trailer_arquivo('341', titulos, false);
end;
$$;

-- The remittance lines of `titulos` in the layout of the invoice's bank.
create function dbo.remessa_cnab240(bco dbo.banco, emp dbo.grupoempresa, remessa integer, agora timestamp,
                                    titulos dbo.cnab_titulo[])
returns setof text language plpgsql stable as $$
begin
  perform dbo.cnab240_confere_banco(bco);
  if bco.banco = '001' then
    return query select * from dbo.remessa_cnab240_bb(bco, emp, remessa, agora, titulos);
  elsif bco.banco = '033' then
    return query select * from dbo.remessa_cnab240_santander(bco, emp, remessa, agora, titulos);
  elsif bco.banco = '104' then
    return query select * from dbo.remessa_cnab240_caixa(bco, emp, remessa, agora, titulos);
  elsif bco.banco = '237' then
    return query select * from dbo.remessa_cnab240_bradesco(bco, emp, remessa, agora, titulos);
  elsif bco.banco = '341' then
    return query select * from dbo.remessa_cnab240_itau(bco, emp, remessa, agora, titulos);
  else
    return query select * from dbo.remessa_cnab240_febraban(bco, emp, remessa, agora, titulos);
  end if;
end;
$$;
