-- Record procedures of four small registers: a carrier's branch data per series, the banks of
-- the collection, the insurers and their policies. Texts are kept trimmed and in capitals.

-- A carrier per branch is inserted or deleted (never changed); series and carrier are required.
create function dbo.valida_transportadora_filial(tipo varchar, linha dbo.transportadora_filial)
returns dbo.transportadora_filial
language plpgsql as $$
begin
  if tipo = 'E' then
    return linha;
  end if;
  if tipo = 'A' then
    raise exception 'A transportadora por filial não é alterada: exclua a série e inclua-a novamente.';
  end if;
  linha.sigla := upper(btrim(linha.sigla));
  linha.cod_serie := upper(btrim(linha.cod_serie));
  if coalesce(linha.sigla, '') = '' then
    raise exception 'Transportadora não informada.';
  end if;
  if not exists (select 1 from dbo.transportadora t where t.sigla = linha.sigla) then
    raise exception 'Transportadora % não cadastrada.', linha.sigla;
  end if;
  if coalesce(linha.cod_serie, '') = '' then
    raise exception 'Série não informada.';
  end if;
  if exists (select 1 from dbo.transportadora_filial f where f.sigla = linha.sigla and f.cod_serie = linha.cod_serie) then
    raise exception 'A série % da transportadora % já está cadastrada.', linha.cod_serie, linha.sigla;
  end if;
  linha.cnpj := nullif(regexp_replace(upper(coalesce(linha.cnpj, '')), '[^0-9A-Z]', '', 'g'), '');
  linha.insc_est := nullif(upper(btrim(linha.insc_est)), '');
  linha.cidade := nullif(upper(btrim(linha.cidade)), '');
  linha.uf := nullif(upper(btrim(linha.uf)), '');
  linha.sigla_aerea := nullif(upper(btrim(linha.sigla_aerea)), '');
  if linha.uf is not null and not exists (select 1 from dbo.estado e where e.sigla = linha.uf) then
    raise exception 'Estado % não cadastrado.', linha.uf;
  end if;
  return linha;
end;
$$;
do $$ begin perform dbo.cria_stored_iae('dbo.transportadora_filial', 'ret_sigla', 'Transportadora por filial'); end $$;

-- A bank: sigla and name required, its number of three digits, the flags "S" or "N" and the
-- percentages between 0 and 100, each refused naming its field. The last remittance is the
-- counter's and is not typed.
create function dbo.valida_banco(tipo varchar, linha dbo.banco)
returns dbo.banco
language plpgsql as $$
begin
  if tipo = 'E' then
    if exists (select 1 from dbo.fatura f where f.sig_banco = linha.sigla) then
      raise exception 'O banco % não pode ser excluído: há faturas emitidas por ele.', linha.sigla;
    end if;
    return linha;
  end if;
  linha.sigla := upper(btrim(linha.sigla));
  if coalesce(linha.sigla, '') = '' then
    raise exception 'Sigla do banco não informada.';
  end if;
  linha.descricao := dbo.descricao_exigida(linha.descricao, 'Nome do banco');
  linha.banco := nullif(btrim(linha.banco), '');
  if linha.banco is not null and linha.banco !~ '^[0-9]{1,3}$' then
    raise exception 'Banco: informe o número do banco com até 3 dígitos.';
  end if;
  linha.banco := lpad(linha.banco, 3, '0');
  linha.conceder_desconto := upper(coalesce(nullif(btrim(linha.conceder_desconto), ''), 'N'));
  linha.conceder_abatimento := upper(coalesce(nullif(btrim(linha.conceder_abatimento), ''), 'N'));
  linha.cobrar_multa := upper(coalesce(nullif(btrim(linha.cobrar_multa), ''), 'N'));
  linha.cobrar_mora := upper(coalesce(nullif(btrim(linha.cobrar_mora), ''), 'N'));
  linha.protestar_titulo := upper(coalesce(nullif(btrim(linha.protestar_titulo), ''), 'N'));
  if not (array[linha.conceder_desconto, linha.conceder_abatimento, linha.cobrar_multa, linha.cobrar_mora,
                linha.protestar_titulo] <@ array['S', 'N']::varchar[]) then
    raise exception 'Informe S ou N em Conceder Desconto, Conceder Abatimento, Cobrar Multa, Cobrar Mora e Protestar Título.';
  end if;
  if linha.desconto not between 0 and 100 then
    raise exception 'Percentual de Desconto: informe um valor de 0 a 100.';
  elsif linha.abatimento not between 0 and 100 then
    raise exception 'Percentual de Abatimento: informe um valor de 0 a 100.';
  elsif linha.multa not between 0 and 100 then
    raise exception 'Percentual de Multa: informe um valor de 0 a 100.';
  elsif linha.mora not between 0 and 100 then
    raise exception 'Percentual de Mora: informe um valor de 0 a 100.';
  elsif linha.protesto not between 0 and 99 then
    raise exception 'Dias de Protesto: informe de 0 a 99 dias.';
  end if;
  linha.digito_agencia := nullif(upper(btrim(linha.digito_agencia)), '');
  linha.digito_conta := nullif(upper(btrim(linha.digito_conta)), '');
  if linha.digito_agencia !~ '^[0-9X]$' then
    raise exception 'Dígito da Agência: informe um dígito ou X.';
  elsif linha.digito_conta !~ '^[0-9X]$' then
    raise exception 'Dígito da Conta: informe um dígito ou X.';
  end if;
  linha.cod_transmissao := nullif(btrim(linha.cod_transmissao), '');
  if linha.cod_transmissao !~ '^[0-9]{1,15}$' then
    raise exception 'Código de Transmissão: informe até 15 dígitos.';
  end if;
  linha.variacao_carteira := nullif(btrim(linha.variacao_carteira), '');
  if linha.variacao_carteira !~ '^[0-9]{1,3}$' then
    raise exception 'Variação da Carteira: informe até 3 dígitos.';
  end if;
  linha.agencia := nullif(upper(btrim(linha.agencia)), '');
  linha.contacorrente := nullif(upper(btrim(linha.contacorrente)), '');
  linha.cod_carteira := nullif(upper(btrim(linha.cod_carteira)), '');
  linha.cod_moeda := nullif(upper(btrim(linha.cod_moeda)), '');
  linha.especie_titulo := nullif(upper(btrim(linha.especie_titulo)), '');
  linha.cod_cip := nullif(upper(btrim(linha.cod_cip)), '');
  linha.cod_emp_banco := nullif(upper(btrim(linha.cod_emp_banco)), '');
  return linha;
end;
$$;
do $$ begin perform dbo.cria_stored_iae('dbo.banco', 'retornasig', 'Banco', array['ultima_remessa']); end $$;

create function dbo.valida_seguradora(tipo varchar, linha dbo.seguradora)
returns dbo.seguradora
language plpgsql as $$
begin
  if tipo = 'E' then
    if exists (select 1 from dbo.seguradora_apolice a where a.id_seguradora = linha.id_seguradora) then
      raise exception 'A seguradora não pode ser excluída: há apólices dela cadastradas.';
    end if;
    return linha;
  end if;
  linha.ds_seguradora := dbo.descricao_exigida(linha.ds_seguradora, 'Descrição da seguradora');
  if tipo = 'I' then
    linha.id_seguradora := nullif(linha.id_seguradora, 0);
  end if;
  return linha;
end;
$$;
do $$ begin perform dbo.cria_stored_iae('dbo.seguradora', 'ret_id_seguradora', 'Seguradora'); end $$;

-- A policy: its insurer and number required; a policy a company group insures its clients under
-- cannot be deleted.
create function dbo.valida_seguradora_apolice(tipo varchar, linha dbo.seguradora_apolice)
returns dbo.seguradora_apolice
language plpgsql as $$
begin
  if tipo = 'E' then
    if exists (select 1 from dbo.grupoempresa_seguradora_apolice_cliente c where c.id_seguradora_apolice = linha.id_apolice) then
      raise exception 'A apólice não pode ser excluída: há clientes de grupos de empresa segurados por ela.';
    end if;
    if exists (select 1 from dbo.cliente_seguro c where c.id_apolice = linha.id_apolice) then
      raise exception 'A apólice não pode ser excluída: há clientes que embarcam sob ela.';
    end if;
    return linha;
  end if;
  if linha.id_seguradora is null or not exists (select 1 from dbo.seguradora s where s.id_seguradora = linha.id_seguradora) then
    raise exception 'Seguradora não informada.';
  end if;
  linha.apolice := dbo.descricao_exigida(linha.apolice, 'Apólice');
  linha.corretora := nullif(upper(btrim(linha.corretora)), '');
  linha.inativa := coalesce(linha.inativa, false);
  if tipo = 'I' then
    linha.id_apolice := nullif(linha.id_apolice, 0);
  end if;
  return linha;
end;
$$;
do $$ begin perform dbo.cria_stored_iae('dbo.seguradora_apolice', 'ret_id_apolice', 'Apólice'); end $$;
