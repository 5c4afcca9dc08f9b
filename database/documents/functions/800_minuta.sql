-- Reversal of a minuta: the row is locked and the refusals of the screen are asked again on
-- it (another clerk may have invoiced, cancelled or shipped it meanwhile), the reason must be
-- given, and the identified user (any company group) must hold the right "Extornar Minuta" of
-- the minuta screen, checked with the counted password tries of dbo.stored_autoriza. Accepted:
-- status "C", the reason and the user written, the note marked as completely saved. The answer
-- is the refusal's text, empty when the minuta was reversed.
create function dbo.stored_estorna_minuta(cod_grupoempresa integer, numero_nd integer, motivo varchar(60),
                                          grupo_usuario integer, usuario varchar(10), senha varchar(10),
                                          out ret_msg varchar(255))
language plpgsql as $$
declare
  nota dbo.nota_despacho;
  conta constant varchar := upper(left(btrim(coalesce(stored_estorna_minuta.usuario, '')), 10));
begin
  ret_msg := '';
  select * into nota from dbo.nota_despacho n
   where n.cod_grupoempresa = stored_estorna_minuta.cod_grupoempresa and n.numero_nd = stored_estorna_minuta.numero_nd
     for update;
  if not found then
    ret_msg := 'Nota de Despacho não cadastrada.';
  elsif nota.ext_cod_fatura is not null then
    ret_msg := 'Impossível Extornar. A Nota de Despacho está Faturada.' || chr(13) || 'Nº. da Fatura: '
               || nota.ext_cod_fatura;
  elsif nota.status = 'C' then
    ret_msg := 'Impossível Extornar. Nota de Despacho já Cancelada.';
  elsif nota.status = 'A' then
    ret_msg := 'Impossível Extornar. Nota de Despacho consta em AWB.';
  elsif nota.cortesia = 'S' then
    ret_msg := 'Impossível Extornar. A Nota de Despacho é uma Cortesia.';
  elsif coalesce(nota.status, '') <> 'L' then
    ret_msg := 'Impossível Extornar. A Nota de Despacho não esta liberada.';
  elsif btrim(coalesce(motivo, '')) = '' then
    ret_msg := 'Informe o motivo do Estorno.';
  elsif grupo_usuario is null or conta = '' then
    ret_msg := 'Identifique-se.';
  elsif not dbo.stored_autoriza(grupo_usuario, conta, senha, 'OPERACIONAL', 'Operação', 'Lançamento de Minutas',
                                'Extornar Minuta', 'Estorno da minuta ' || dbo.chave_nd_texto(nota.cod_grupoempresa,
                                nota.numero_nd) || ': ' || btrim(motivo), null, null) then
    ret_msg := 'Usuário, senha ou permissão "Extornar Minuta" inválidos.';
  end if;
  if ret_msg <> '' then
    return;
  end if;
  update dbo.nota_despacho n
     set status = 'C', cancel_motivo = left(btrim(motivo), 60), cancel_usua = conta, status_transacao = 'OK'
   where n.cod_grupoempresa = nota.cod_grupoempresa and n.numero_nd = nota.numero_nd;
end;
$$;

-- The airport code of the client's city and, when the city has one, its second airport code.
create function dbo.siglas_aereas_cliente(cnpj_cpf varchar(14), out retaerea varchar(3), out retaerea_aux varchar(3))
language sql stable as $$
  select d.sig_siglaaerea, d.sig_siglaaereaaux
    from dbo.cliente c
    join dbo.cidade d on d.codigo = c.cod_cidade
   where c.codigo_cnpj_cpf = btrim($1)
$$;
