-- Record procedure of the client's e-mail addresses: inserts ("I"), changes ("A") or deletes ("E")
-- one address of a client and gives back the client and the row's sequence. The address is kept
-- trimmed and in lower case, once per client; one with blanks, line breaks, "," or ";" is refused,
-- since the notices write these addresses into mail headers.
create function dbo.stored_iae_cliente_email(
  tipo varchar(1), codigo_cnpj_cpf varchar(14), email varchar(200), sac boolean, cotacao boolean,
  inout ret_cod_cnpj_cpf varchar(14), id_seq integer, notifica_entrega boolean,
  notifica_ocorrencia boolean, notifica_coleta boolean, notifica_emergencia boolean, informativo_coleta boolean,
  notifica_relacao_de_cargas boolean, notifica_entrega_fora_do_prazo boolean,
  notifica_relacao_de_cargas_trecho varchar(3))
language plpgsql as $$
declare
  cliente varchar := btrim(coalesce(stored_iae_cliente_email.codigo_cnpj_cpf, ''));
  endereco varchar := lower(btrim(coalesce(stored_iae_cliente_email.email, '')));
  seq integer := stored_iae_cliente_email.id_seq;
  trecho varchar := nullif(upper(btrim(coalesce(notifica_relacao_de_cargas_trecho, ''))), '');
begin
  ret_cod_cnpj_cpf := cliente;
  if tipo = 'E' then
    delete from dbo.cliente_email e where e.codigo_cnpj_cpf = cliente and e.id_seq = seq;
    if not found then
      raise exception 'E-mail do cliente não cadastrado.';
    end if;
    return;
  end if;
  if tipo not in ('I', 'A') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if cliente = '' or endereco = '' then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if endereco ~ '[[:space:],;]' then
    raise exception 'E-mail inválido: informe um único endereço, sem espaços, quebras de linha, "," ou ";".';
  end if;
  if not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = cliente) then
    raise exception 'Cliente não cadastrado.';
  end if;
  if exists (select 1 from dbo.cliente_email e
              where e.codigo_cnpj_cpf = cliente and lower(e.email) = endereco
                and (tipo = 'I' or e.id_seq <> seq)) then
    raise exception 'E-mail já cadastrado para este cliente.';
  end if;
  if tipo = 'I' then
    insert into dbo.cliente_email (codigo_cnpj_cpf, email, sac, cotacao, notifica_entrega, notifica_ocorrencia,
                                   notifica_coleta, notifica_emergencia, notifica_relacao_de_cargas,
                                   notifica_entrega_fora_do_prazo, notifica_relacao_de_cargas_trecho,
                                   informativo_coleta)
    values (cliente, endereco, coalesce(sac, true), coalesce(cotacao, true), coalesce(notifica_entrega, false),
            coalesce(notifica_ocorrencia, false), coalesce(notifica_coleta, false),
            coalesce(notifica_emergencia, false), coalesce(notifica_relacao_de_cargas, false),
            coalesce(notifica_entrega_fora_do_prazo, false), trecho, informativo_coleta);
  else
    update dbo.cliente_email e
       set email = endereco, sac = coalesce(stored_iae_cliente_email.sac, false),
           cotacao = coalesce(stored_iae_cliente_email.cotacao, false),
           notifica_entrega = coalesce(stored_iae_cliente_email.notifica_entrega, false),
           notifica_ocorrencia = coalesce(stored_iae_cliente_email.notifica_ocorrencia, false),
           notifica_coleta = coalesce(stored_iae_cliente_email.notifica_coleta, false),
           notifica_emergencia = coalesce(stored_iae_cliente_email.notifica_emergencia, false),
           notifica_relacao_de_cargas = coalesce(stored_iae_cliente_email.notifica_relacao_de_cargas, false),
           notifica_entrega_fora_do_prazo = coalesce(stored_iae_cliente_email.notifica_entrega_fora_do_prazo, false),
           notifica_relacao_de_cargas_trecho = trecho,
           informativo_coleta = stored_iae_cliente_email.informativo_coleta
     where e.codigo_cnpj_cpf = cliente and e.id_seq = seq;
    if not found then
      raise exception 'E-mail do cliente não cadastrado.';
    end if;
  end if;
end $$;
