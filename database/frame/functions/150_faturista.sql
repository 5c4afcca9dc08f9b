-- Whether a user is a billing clerk: the user holds the right to the invoice entry
-- ("OPERACIONAL" > "Faturamento" > "Lançamento Fatura") in the company group. Asked about a
-- client (its CNPJ/CPF), the user must also be allowed to see that client's invoices: a user with
-- no rows in CLIENTE_USUARIO_ACESSO sees every client; otherwise one of the rows names the client
-- or the root (first eight digits) of its CNPJ. An empty or null tax id asks the general question.
create function dbo.isfaturista(cod_grupoempresa integer, usuario varchar(10), cnpj_cliente varchar(14))
returns boolean
language plpgsql stable as $$
declare
  cliente text := nullif(btrim(isfaturista.cnpj_cliente), '');
begin
  if not exists (select 1
                   from dbo.acessonivel3menu a
                  where a.cod_grupoempresa = isfaturista.cod_grupoempresa
                    and upper(a.usuario) = upper(isfaturista.usuario)
                    and upper(a.desc_nivel1) = 'OPERACIONAL'
                    and upper(a.desc_nivel2) = 'FATURAMENTO'
                    and upper(a.desc_nivel3) = upper('Lançamento Fatura')
                    and a.enabled_menu = 'S') then
    return false;
  end if;
  if cliente is null
     or not exists (select 1 from dbo.cliente_usuario_acesso c
                     where upper(c.usuario) = upper(isfaturista.usuario)) then
    return true;
  end if;
  return exists (select 1
                   from dbo.cliente_usuario_acesso c
                  where upper(c.usuario) = upper(isfaturista.usuario)
                    and (c.cod_cnpj_cpf = cliente
                         or (length(c.cod_cnpj_cpf) = 8 and left(cliente, 8) = c.cod_cnpj_cpf)));
end;
$$;
